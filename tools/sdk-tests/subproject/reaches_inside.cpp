/*
 * Includes an internal graphics header and does nothing but return 0.
 */
#include "graphics/pcgraphics/platform.h"

int applicationMain() {
    return 0;
}
