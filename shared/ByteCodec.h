#pragma once
// Values as bytes, for chunk results that travel between the processes of a run.
//
// ByteWriter appends trivially copyable values and vectors of them in the machine's own
// representation (the processes of one run share it), so a double comes back bit for
// bit. ByteReader takes them back in the same order and raises std::runtime_error when
// the bytes run out.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace bytes {

class ByteWriter {
 public:
  template <class T>
  void put(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    append(&value, sizeof(T));
  }
  template <class T>
  void putVector(const std::vector<T>& values) {
    static_assert(std::is_trivially_copyable_v<T>);
    put(static_cast<std::uint64_t>(values.size()));
    append(values.data(), values.size() * sizeof(T));
  }
  void putString(const std::string& text) {
    put(static_cast<std::uint64_t>(text.size()));
    append(text.data(), text.size());
  }

  std::size_t size() const { return data_.size(); }
  bool empty() const { return data_.empty(); }
  const std::vector<std::byte>& data() const { return data_; }
  std::vector<std::byte> take() {
    std::vector<std::byte> out;
    out.swap(data_);
    return out;
  }

 private:
  void append(const void* bytes, std::size_t n) {
    if (n == 0) return;
    const std::size_t at = data_.size();
    data_.resize(at + n);
    std::memcpy(data_.data() + at, bytes, n);
  }

  std::vector<std::byte> data_;
};

class ByteReader {
 public:
  ByteReader(const std::byte* data, std::size_t size) : data_(data), size_(size) {}
  explicit ByteReader(const std::vector<std::byte>& data) : ByteReader(data.data(), data.size()) {}

  template <class T>
  T get() {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy(&value, take(sizeof(T)), sizeof(T));
    return value;
  }
  // Overwrites `value` (of a type without a default constructor) with the next bytes.
  template <class T>
  void getInto(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(static_cast<void*>(&value), take(sizeof(T)), sizeof(T));
  }
  template <class T>
  std::vector<T> getVector() {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto n = get<std::uint64_t>();
    if (n > (size_ - offset_) / sizeof(T)) throw std::runtime_error("chunk data ended early");
    std::vector<T> values(static_cast<std::size_t>(n));
    if (n > 0) std::memcpy(values.data(), take(values.size() * sizeof(T)), values.size() * sizeof(T));
    return values;
  }
  std::string getString() {
    const auto n = get<std::uint64_t>();
    if (n > size_ - offset_) throw std::runtime_error("chunk data ended early");
    const auto* p = reinterpret_cast<const char*>(take(static_cast<std::size_t>(n)));
    return std::string(p, p + n);
  }

  bool atEnd() const { return offset_ == size_; }

 private:
  const std::byte* take(std::size_t n) {
    if (n > size_ - offset_) throw std::runtime_error("chunk data ended early");
    const std::byte* p = data_ + offset_;
    offset_ += n;
    return p;
  }

  const std::byte* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

}  // namespace bytes
