/// \file
/// gtypes.h: the geometry values of the graphics interface (GPoint, GDimension,
/// GRectangle) and the angle helpers in degrees. Portable: no toolkit header.
///
/// Coordinates are pixels, y grows downwards; angles are degrees counterclockwise
/// on the screen from the positive x axis.
#ifndef VELLO_GRAPHICS_GTYPES_H
#define VELLO_GRAPHICS_GTYPES_H

#include <string>

/// A position. Plain value, no invariant.
class GPoint {
public:
    /// The origin (0, 0).
    GPoint();
    /// The point (x, y).
    GPoint(double x, double y);

    /// The x coordinate.
    double getX() const;
    /// The y coordinate.
    double getY() const;

    /// "(x, y)", numbers as realToString writes them.
    std::string toString() const;

private:
    double x;
    double y;

    friend bool operator==(GPoint p1, GPoint p2);
    friend bool operator<(GPoint p1, GPoint p2);
    friend int hashCode(GPoint pt);
};

/// A size. Negative sizes are allowed.
class GDimension {
public:
    /// The size (0, 0).
    GDimension();
    /// The size width x height.
    GDimension(double width, double height);

    /// The width.
    double getWidth() const;
    /// The height.
    double getHeight() const;

    /// "(width, height)".
    std::string toString() const;

private:
    double width;
    double height;

    friend bool operator==(GDimension d1, GDimension d2);
    friend bool operator<(GDimension d1, GDimension d2);
    friend int hashCode(GDimension dim);
};

/// A top-left corner and a size. Negative sizes are allowed (such a rectangle is empty).
class GRectangle {
public:
    /// (0, 0, 0, 0).
    GRectangle();
    /// The rectangle with top-left corner (x, y) and the given size.
    GRectangle(double x, double y, double width, double height);

    /// The x coordinate of the top-left corner.
    double getX() const;
    /// The y coordinate of the top-left corner.
    double getY() const;
    /// The width.
    double getWidth() const;
    /// The height.
    double getHeight() const;

    /// True when width <= 0 or height <= 0.
    bool isEmpty() const;

    /// True when x <= px < x + width and y <= py < y + height: left and top
    /// edges inside, right and bottom edges outside.
    bool contains(double px, double py) const;
    /// True when pt lies inside, with the edges counted as contains(px, py) counts them.
    bool contains(GPoint pt) const;

    /// "(x, y, width, height)".
    std::string toString() const;

private:
    double x;
    double y;
    double width;
    double height;

    friend bool operator==(GRectangle r1, GRectangle r2);
    friend bool operator<(GRectangle r1, GRectangle r2);
    friend int hashCode(GRectangle r);
};

/// Whether every field of p1 equals that of p2, compared as double.
bool operator==(GPoint p1, GPoint p2);
/// Whether some field of p1 differs from that of p2.
bool operator!=(GPoint p1, GPoint p2);
/// Whether p1 comes before p2, comparing x, then y.
bool operator<(GPoint p1, GPoint p2);
/// Whether p1 comes before p2 or equals it, comparing x, then y.
bool operator<=(GPoint p1, GPoint p2);
/// Whether p1 comes after p2, comparing x, then y.
bool operator>(GPoint p1, GPoint p2);
/// Whether p1 comes after p2 or equals it, comparing x, then y.
bool operator>=(GPoint p1, GPoint p2);

/// Whether every field of d1 equals that of d2, compared as double.
bool operator==(GDimension d1, GDimension d2);
/// Whether some field of d1 differs from that of d2.
bool operator!=(GDimension d1, GDimension d2);
/// Whether d1 comes before d2, comparing width, then height.
bool operator<(GDimension d1, GDimension d2);
/// Whether d1 comes before d2 or equals it, comparing width, then height.
bool operator<=(GDimension d1, GDimension d2);
/// Whether d1 comes after d2, comparing width, then height.
bool operator>(GDimension d1, GDimension d2);
/// Whether d1 comes after d2 or equals it, comparing width, then height.
bool operator>=(GDimension d1, GDimension d2);

/// Whether every field of r1 equals that of r2, compared as double.
bool operator==(GRectangle r1, GRectangle r2);
/// Whether some field of r1 differs from that of r2.
bool operator!=(GRectangle r1, GRectangle r2);
/// Whether r1 comes before r2, comparing x, y, width, then height.
bool operator<(GRectangle r1, GRectangle r2);
/// Whether r1 comes before r2 or equals it, comparing x, y, width, then height.
bool operator<=(GRectangle r1, GRectangle r2);
/// Whether r1 comes after r2, comparing x, y, width, then height.
bool operator>(GRectangle r1, GRectangle r2);
/// Whether r1 comes after r2 or equals it, comparing x, y, width, then height.
bool operator>=(GRectangle r1, GRectangle r2);

/// Exclusive or of the 32-bit halves of every field's bytes, top bit cleared:
/// a non-negative int, 0 for the all-zero value.
int hashCode(GPoint pt);
/// The hash of a dimension, made as for a point.
int hashCode(GDimension dim);
/// The hash of a rectangle, made as for a point.
int hashCode(GRectangle r);

/// degrees * pi / 180.
double toRadians(double degrees);
/// radians * 180 / pi.
double toDegrees(double radians);

/// The sine of an angle in degrees.
double sinDegrees(double angle);
/// The cosine of an angle in degrees.
double cosDegrees(double angle);
/// The tangent of an angle in degrees.
double tanDegrees(double angle);

/// The length sqrt(x^2 + y^2).
double vectorDistance(double x, double y);
/// The distance of pt from the origin.
double vectorDistance(GPoint pt);

/// The screen angle of (x, y) in degrees, in (-180, 180]: atan2(-y, x), so
/// (0, -10) is 90 (up); 0 for the zero vector.
double vectorAngle(double x, double y);
/// The screen angle of pt, as vectorAngle(x, y).
double vectorAngle(GPoint pt);

#endif
