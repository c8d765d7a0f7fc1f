// windowicon.h: the graphics window's built-in icon, the same on every
// window system: a white V on a blue rounded square, 32 x 32, one letter a
// pixel: 'b' blue, 'd' dark blue, 'w' white, '.' transparent. The colours
// are each backend's to give (a pixbuf's RGBA, a 16-colour Windows icon).
#ifndef VELLO_GRAPHICS_PCGRAPHICS_WINDOWICON_H
#define VELLO_GRAPHICS_PCGRAPHICS_WINDOWICON_H

namespace pcgraphics {

inline const char* const WINDOW_ICON_ROWS[32] = {
    "................................", "....bbbbbbbbbbbbbbbbbbbbbbbb....", "..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..",
    "..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..", ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.", ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
    ".bbbbbwwwbbbbbbbbbbbbbbbwwwbbbb.", ".bbbbbwwwwbbbbbbbbbbbbbwwwwbbbb.", ".bbbbbbwwwbbbbbbbbbbbbbwwwbbbbb.",
    ".bbbbbbwwwbbbbbbbbbbbbbwwwbbbbb.", ".bbbbbbbwwwbbbbbbbbbbbwwwbbbbbb.", ".bbbbbbbwwwbbbbbbbbbbbwwwbbbbbb.",
    ".bbbbbbbbwwwbbbbbbbbbwwwbbbbbbb.", ".bbbbbbbbwwwbbbbbbbbbwwwbbbbbbb.", ".bbbbbbbbwwwwbbbbbbbwwwbbbbbbbb.",
    ".bbbbbbbbbwwwbbbbbbbwwwbbbbbbbb.", ".dddddddddwwwwdddddwwwwdddddddd.", ".ddddddddddwwwdddddwwwddddddddd.",
    ".ddddddddddwwwdddddwwwddddddddd.", ".dddddddddddwwwdddwwwdddddddddd.", ".dddddddddddwwwdddwwwdddddddddd.",
    ".ddddddddddddwwwdwwwddddddddddd.", ".ddddddddddddwwwdwwwddddddddddd.", ".dddddddddddddwwwwwdddddddddddd.",
    ".dddddddddddddwwwwwdddddddddddd.", ".dddddddddddddwwwwwdddddddddddd.", ".ddddddddddddddwwwddddddddddddd.",
    ".dddddddddddddddddddddddddddddd.", "..dddddddddddddddddddddddddddd..", "..dddddddddddddddddddddddddddd..",
    "....dddddddddddddddddddddddd....", "................................",
};

}  // namespace pcgraphics

#endif
