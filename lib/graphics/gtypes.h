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

    ///@{
    /// The coordinates.
    double getX() const;
    double getY() const;
    ///@}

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

    ///@{
    /// The two sizes.
    double getWidth() const;
    double getHeight() const;
    ///@}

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

    ///@{
    /// The top-left corner and the size.
    double getX() const;
    double getY() const;
    double getWidth() const;
    double getHeight() const;
    ///@}

    /// True when width <= 0 or height <= 0.
    bool isEmpty() const;

    ///@{
    /// True when x <= px < x + width and y <= py < y + height: left and top
    /// edges inside, right and bottom edges outside.
    bool contains(double px, double py) const;
    bool contains(GPoint pt) const;
    ///@}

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

///@{
/// == compares every field as double; < <= > >= compare the fields
/// lexicographically in declaration order (x before y, width before height).
bool operator==(GPoint p1, GPoint p2);
bool operator!=(GPoint p1, GPoint p2);
bool operator<(GPoint p1, GPoint p2);
bool operator<=(GPoint p1, GPoint p2);
bool operator>(GPoint p1, GPoint p2);
bool operator>=(GPoint p1, GPoint p2);

bool operator==(GDimension d1, GDimension d2);
bool operator!=(GDimension d1, GDimension d2);
bool operator<(GDimension d1, GDimension d2);
bool operator<=(GDimension d1, GDimension d2);
bool operator>(GDimension d1, GDimension d2);
bool operator>=(GDimension d1, GDimension d2);

bool operator==(GRectangle r1, GRectangle r2);
bool operator!=(GRectangle r1, GRectangle r2);
bool operator<(GRectangle r1, GRectangle r2);
bool operator<=(GRectangle r1, GRectangle r2);
bool operator>(GRectangle r1, GRectangle r2);
bool operator>=(GRectangle r1, GRectangle r2);
///@}

///@{
/// Exclusive or of the 32-bit halves of every field's bytes, top bit cleared:
/// a non-negative int, 0 for the all-zero value.
int hashCode(GPoint pt);
int hashCode(GDimension dim);
int hashCode(GRectangle r);
///@}

///@{
/// degrees * pi / 180 and back.
double toRadians(double degrees);
double toDegrees(double radians);
///@}

///@{
/// Trigonometry on degrees.
double sinDegrees(double angle);
double cosDegrees(double angle);
double tanDegrees(double angle);
///@}

///@{
/// The length sqrt(x^2 + y^2).
double vectorDistance(double x, double y);
double vectorDistance(GPoint pt);
///@}

///@{
/// The screen angle of (x, y) in degrees, in (-180, 180]: atan2(-y, x), so
/// (0, -10) is 90 (up); 0 for the zero vector.
double vectorAngle(double x, double y);
double vectorAngle(GPoint pt);
///@}

#endif
