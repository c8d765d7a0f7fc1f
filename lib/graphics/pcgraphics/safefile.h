// safefile.h: writing a whole file so that a failure never costs the file it
// would replace (the system's replaceFile, runtime/os/systemfiles.h), under
// the names the platform's writers use. Any thread; no toolkit needed.
#ifndef VELLO_PCGRAPHICS_SAFEFILE_H
#define VELLO_PCGRAPHICS_SAFEFILE_H

#include "runtime/os/systemfiles.h"

namespace pcgraphics {

using os::FilePart;
using os::FileWriteResult;
using os::replaceFile;

}  // namespace pcgraphics

#endif
