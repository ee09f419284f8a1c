// A source that writes to a process stream itself: the stream check must refuse it.
#include <iostream>

void writeNote() { std::cerr << "a note\n"; }
