// The parts of reading a configuration file that every system does alike: refusing, and the
// read that holds to the size limit. The opening and the system's read are in posix/ and
// win32/.
#pragma once

#include <cstddef>
#include <functional>
#include <span>

#include "configfile/ConfigFileSource.h"

namespace tunewise {

// `result` refused with `status` (and the system's `error`), holding no bytes.
ConfigFileRead RefusedRead(ConfigFileRead result, ConfigFileReadStatus status, int error = 0);

// One read from the opened file into `into` (never empty): the count of bytes read, 0 at the
// end of the file, or -1 with `error` set to an errno number.
using ReadSome = std::function<long long(std::span<char> into, int& error)>;

// The whole file through `read`, `result.size` being the size the opened file reports and
// `result.limit` the limit: refused as TooLarge when the size is over the limit, and also
// when the file grows past it while it is read (one byte past it is enough to refuse).
ConfigFileRead ReadUpToLimit(ConfigFileRead result, const ReadSome& read);

}  // namespace tunewise
