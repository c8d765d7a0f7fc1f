// gtypes.cpp: geometry values and angle helpers. Depends on realToString.
#include "graphics/gtypes.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "text/strutil.h"

namespace {

// Compares, orders, hashes and formats three small geometry values, and does trigonometry in
// degrees. Each type defines == and < on its own fields and builds its other four comparisons from
// those two, so a new field has to go into ==, < and hashCode together. Ordering runs through
// lexLess, hashing through halvesXor and then clearTopBit. The angle helpers convert to radians
// just before the standard library call and back just after it, with PI as the one constant behind
// both directions.
const double PI = 3.141592653589793;

// The two 32-bit halves of a double's in-memory form, combined by xor.
std::uint32_t halvesXor(double d) {
    std::uint32_t halves[2];
    static_assert(sizeof(halves) == sizeof(d), "double must be 64 bits");
    // memcpy reads the bytes without breaking the aliasing rules, as a pointer cast would. Since
    // xor is symmetric, it does not matter which half comes first in memory.
    std::memcpy(halves, &d, sizeof(d));
    return halves[0] ^ halves[1];
}

int clearTopBit(std::uint32_t h) {
    // The mask leaves at most 0x7FFFFFFF, the largest 32-bit int, so the cast cannot turn
    // negative. The lost bit costs a collision: 1.0 gives 0x3FF00000, and -1.0 gives 0xBFF00000,
    // which is masked to the same value.
    return static_cast<int>(h & 0x7FFFFFFFu);
}

// Lexicographic order over up to four fields.
bool lexLess(const double* a, const double* b, int n) {
    for (int i = 0; i < n; i++) {
        // The first field that differs decides: (1, 5) against (1, 7) ties on 1 and then returns
        // true on 5 < 7, while (2, 0) against (1, 9) returns false at once.
        if (a[i] < b[i]) return true;
        if (b[i] < a[i]) return false;
    }
    // Full ties give false, which keeps the order strict, as sorted containers and std::sort
    // require.
    return false;
}

}  // namespace

GPoint::GPoint() : x(0), y(0) {}
GPoint::GPoint(double x, double y) : x(x), y(y) {}
double GPoint::getX() const {
    return x;
}
double GPoint::getY() const {
    return y;
}
std::string GPoint::toString() const {
    return "(" + realToString(x) + ", " + realToString(y) + ")";
}

GDimension::GDimension() : width(0), height(0) {}
GDimension::GDimension(double width, double height) : width(width), height(height) {}
double GDimension::getWidth() const {
    return width;
}
double GDimension::getHeight() const {
    return height;
}
std::string GDimension::toString() const {
    return "(" + realToString(width) + ", " + realToString(height) + ")";
}

GRectangle::GRectangle() : x(0), y(0), width(0), height(0) {}
GRectangle::GRectangle(double x, double y, double width, double height) : x(x), y(y), width(width), height(height) {}
double GRectangle::getX() const {
    return x;
}
double GRectangle::getY() const {
    return y;
}
double GRectangle::getWidth() const {
    return width;
}
double GRectangle::getHeight() const {
    return height;
}
bool GRectangle::isEmpty() const {
    return width <= 0 || height <= 0;
}
bool GRectangle::contains(double px, double py) const {
    // With half-open ranges, rectangles that share an edge do not both claim it: for x = 0 and
    // width = 10, px = 10 is outside, but it is inside a neighbour starting at 10. A width or
    // height of zero or less leaves no px or py that passes.
    return x <= px && px < x + width && y <= py && py < y + height;
}
bool GRectangle::contains(GPoint pt) const {
    return contains(pt.getX(), pt.getY());
}
std::string GRectangle::toString() const {
    return "(" + realToString(x) + ", " + realToString(y) + ", " + realToString(width) + ", " + realToString(height) +
           ")";
}

bool operator==(GPoint p1, GPoint p2) {
    return p1.x == p2.x && p1.y == p2.y;
}
bool operator<(GPoint p1, GPoint p2) {
    double a[] = {p1.x, p1.y}, b[] = {p2.x, p2.y};
    return lexLess(a, b, 2);
}
bool operator!=(GPoint p1, GPoint p2) {
    // Goes through == because only ==, < and hashCode are friends and can read the private fields.
    return !(p1 == p2);
}
bool operator<=(GPoint p1, GPoint p2) {
    return p1 < p2 || p1 == p2;
}
bool operator>(GPoint p1, GPoint p2) {
    return p2 < p1;
}
bool operator>=(GPoint p1, GPoint p2) {
    return p2 < p1 || p1 == p2;
}

bool operator==(GDimension d1, GDimension d2) {
    return d1.width == d2.width && d1.height == d2.height;
}
bool operator<(GDimension d1, GDimension d2) {
    double a[] = {d1.width, d1.height}, b[] = {d2.width, d2.height};
    return lexLess(a, b, 2);
}
bool operator!=(GDimension d1, GDimension d2) {
    return !(d1 == d2);
}
bool operator<=(GDimension d1, GDimension d2) {
    return d1 < d2 || d1 == d2;
}
bool operator>(GDimension d1, GDimension d2) {
    return d2 < d1;
}
bool operator>=(GDimension d1, GDimension d2) {
    return d2 < d1 || d1 == d2;
}

bool operator==(GRectangle r1, GRectangle r2) {
    return r1.x == r2.x && r1.y == r2.y && r1.width == r2.width && r1.height == r2.height;
}
bool operator<(GRectangle r1, GRectangle r2) {
    // The array order is the sort order, so position decides before size; the count given to
    // lexLess must match the array length.
    double a[] = {r1.x, r1.y, r1.width, r1.height}, b[] = {r2.x, r2.y, r2.width, r2.height};
    return lexLess(a, b, 4);
}
bool operator!=(GRectangle r1, GRectangle r2) {
    return !(r1 == r2);
}
bool operator<=(GRectangle r1, GRectangle r2) {
    return r1 < r2 || r1 == r2;
}
bool operator>(GRectangle r1, GRectangle r2) {
    return r2 < r1;
}
bool operator>=(GRectangle r1, GRectangle r2) {
    return r2 < r1 || r1 == r2;
}

int hashCode(GPoint pt) {
    // Swapping x and y gives the same hash, and equal coordinates cancel to 0, so (1, 1) and (2,
    // 2) collide; equality still has to be checked with ==.
    return clearTopBit(halvesXor(pt.x) ^ halvesXor(pt.y));
}
int hashCode(GDimension dim) {
    return clearTopBit(halvesXor(dim.width) ^ halvesXor(dim.height));
}
int hashCode(GRectangle r) {
    return clearTopBit(halvesXor(r.x) ^ halvesXor(r.y) ^ halvesXor(r.width) ^ halvesXor(r.height));
}

double toRadians(double degrees) {
    return degrees * PI / 180;
}
double toDegrees(double radians) {
    return radians * 180 / PI;
}
double sinDegrees(double angle) {
    // Results carry the rounding of PI: sinDegrees(180) is about 1.2e-16, not exactly 0, so
    // compare with a tolerance.
    return std::sin(toRadians(angle));
}
double cosDegrees(double angle) {
    return std::cos(toRadians(angle));
}
double tanDegrees(double angle) {
    return std::tan(toRadians(angle));
}

double vectorDistance(double x, double y) {
    // The squares are formed directly, so (3, 4) gives 5, and the signs of x and y do not matter.
    return std::sqrt(x * x + y * y);
}
double vectorDistance(GPoint pt) {
    return vectorDistance(pt.getX(), pt.getY());
}

double vectorAngle(double x, double y) {
    // The zero vector has no direction, so its answer is fixed at 0 here.
    if (x == 0 && y == 0) return 0;
    // -0.0 would give atan2 = -pi for the negative x axis, outside (-180, 180].
    double up = (y == 0) ? 0.0 : -y;
    // Screen y grows downwards, so the negated y makes angles run counterclockwise: (3, 3) points
    // down and right and gives -45. For (-5, 0), up is +0.0 and atan2 returns pi, hence 180.
    return toDegrees(std::atan2(up, x));
}
double vectorAngle(GPoint pt) {
    return vectorAngle(pt.getX(), pt.getY());
}
