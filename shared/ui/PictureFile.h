#pragma once
// The picture files a window program shows (its logo, its icons), found as data files
// are (shared/DataFiles.h).

#include <QString>

namespace sharedui {

// The path of the picture `name`; none (an empty name, which loads nothing) when
// something other than a regular file stands there, which a load would wait on for ever
// (a named pipe): `program` then says so on standard error.
QString pictureFile(const char* name, const char* program);

}  // namespace sharedui
