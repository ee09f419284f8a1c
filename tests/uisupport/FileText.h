#pragma once
// The whole content of a file the windows wrote, as bytes (empty when it cannot be read).

#include <QString>

#include <fstream>
#include <sstream>
#include <string>

namespace uisupport {

inline std::string fileText(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace uisupport
