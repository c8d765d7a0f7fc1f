// collections.cpp: the pieces of the collection templates that need no type.
// Depends on the foreach ranges and, for number text, on the text helpers.
#include "collections/foreach.h"
#include "collections/grid.h"
#include "text/strutil.h"

namespace _fe {

Range::~Range() {}

}  // namespace _fe

namespace detail {

std::string invalidGridSizeMessage(int rows, int cols) {
    return "Attempt to resize grid to invalid size (" + integerToString(rows) + ", " + integerToString(cols) + ")";
}

}  // namespace detail
