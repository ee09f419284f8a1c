// A source that writes through a program-wide console: the stream check must refuse it.
namespace console {
void message(const char*);
}

void writeWarning() { console::message("a warning"); }
