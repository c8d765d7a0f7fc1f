/// \file
/// grid.h: Grid<T>, the library's fixed-shape two-dimensional array, a value type.
/// Depends on the runtime's `error`.
#ifndef VELLO_COLLECTIONS_GRID_H
#define VELLO_COLLECTIONS_GRID_H

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>

#include "collections/indexiterator.h"
#include "runtime/error.h"

namespace detail {
struct CollectionInspector;

/// "Attempt to resize grid to invalid size (rows, cols)".
std::string invalidGridSizeMessage(int rows, int cols);
}  // namespace detail

/// A rows x cols array of T, stored row by row: cell (row, col) is slot
/// row * cols + col.
///
/// Invariants: `elements` is null only while the grid has never been sized;
/// otherwise it holds exactly rows * cols constructed cells. T must be
/// default-constructible and copy-assignable.
///
/// References to cells stay valid until the next resize, assignment or
/// destruction.
///
/// Iterators (begin(), end(), and so range-for) walk the cells row by row, in
/// slot order. They are positions, checked at every access: after a resize or
/// assignment they stand on the cell of that slot in the new shape, and a
/// position past the last cell reports "Grid index values out of range". Only
/// destroying the grid invalidates them.
///
/// `std::cout << grid` writes the rows in braces, {{1, 2, 3}, {4, 5, 6}};
/// strings in double quotes (see quoted.h).
template <typename T>
class Grid {
public:
    /// A position for reading and changing cells, random access; dereferencing
    /// it gives a reference to the cell, valid as long as one from grid[r][c].
    using iterator = detail::IndexIterator<Grid, T>;
    /// A position for reading cells only; an iterator converts to it.
    using const_iterator = detail::IndexIterator<const Grid, const T>;

    /// One row of a grid, alive only for one grid[row][col] access; the row
    /// is checked together with the column.
    class GridRow {
    public:
        /// The cell (row, col); "Grid index values out of range" outside the grid.
        T& operator[](int col) {
            if (!grid->isInside(row, col)) error("Grid index values out of range");
            return grid->elements[grid->slot(row, col)];
        }

    private:
        friend class Grid;
        GridRow(Grid* grid, int row) : grid(grid), row(row) {}

        Grid* grid;
        int row;
    };

    /// The read-only row of a const grid.
    class ConstGridRow {
    public:
        /// The cell (row, col); "Grid index values out of range" outside the grid.
        const T& operator[](int col) const {
            if (!grid->isInside(row, col)) error("Grid index values out of range");
            return grid->elements[grid->slot(row, col)];
        }

    private:
        friend class Grid;
        ConstGridRow(const Grid* grid, int row) : grid(grid), row(row) {}

        const Grid* grid;
        int row;
    };

    /// A 0 x 0 grid that owns nothing.
    Grid() : elements(nullptr), rows(0), cols(0) {}

    /// A rows x cols grid of T(); negative sizes are an error as for resize.
    Grid(int rows, int cols) : elements(nullptr), rows(0), cols(0) {
        resize(rows, cols);
    }

    /// An independent copy of every cell.
    Grid(const Grid& src) : elements(nullptr), rows(0), cols(0) {
        copyFrom(src);
    }

    /// Replaces the contents by a copy of src; assigning a grid to itself does nothing.
    Grid& operator=(const Grid& src) {
        if (this != &src) copyFrom(src);
        return *this;
    }

    /// Frees the cells.
    ~Grid() {
        delete[] elements;
    }

    /// The number of rows.
    int rowCount() const {
        return rows;
    }

    /// The number of columns.
    int colCount() const {
        return cols;
    }

    /// Gives the grid the new shape with every cell T(), discarding all old
    /// contents. A negative size reports "Attempt to resize grid to invalid
    /// size (rows, cols)" and leaves the grid as it was.
    void resize(int rows, int cols) {
        if (rows < 0 || cols < 0) error(detail::invalidGridSizeMessage(rows, cols));
        std::size_t cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
        std::unique_ptr<T[]> fresh(new T[cells]);
        T value = T();
        for (std::size_t i = 0; i < cells; i++) fresh[i] = value;
        delete[] elements;
        elements = fresh.release();
        this->rows = rows;
        this->cols = cols;
    }

    /// True when (row, col) is a cell of the grid.
    bool isInside(int row, int col) const {
        return row >= 0 && row < rows && col >= 0 && col < cols;
    }

    /// A copy of the cell (row, col); "get: Grid indices out of bounds" outside the grid.
    T get(int row, int col) const {
        if (!isInside(row, col)) error("get: Grid indices out of bounds");
        return elements[slot(row, col)];
    }

    /// The row for grid[row][col]; nothing is checked until the column is given.
    GridRow operator[](int row) {
        return GridRow(this, row);
    }

    /// The read-only row for grid[row][col] of a const grid.
    ConstGridRow operator[](int row) const {
        return ConstGridRow(this, row);
    }

    /// The position of cell (0, 0): `for (T& cell : grid)` visits row 0 from
    /// left to right, then row 1, and so on, and may change the cells. A
    /// range-for asks end() once, so a resize to fewer cells inside the loop
    /// reports "Grid index values out of range" when the loop reaches a
    /// position past the new last cell.
    iterator begin() {
        return iterator(this, 0);
    }
    /// The position after the last cell.
    iterator end() {
        return iterator(this, cellCount());
    }
    /// The first position of a const grid, for reading; as begin() above.
    const_iterator begin() const {
        return const_iterator(this, 0);
    }
    /// The position after the last cell of a const grid.
    const_iterator end() const {
        return const_iterator(this, cellCount());
    }

    /// Writes the rows as {{a, b}, {c, d}}; strings in double quotes with escapes.
    friend std::ostream& operator<<(std::ostream& os, const Grid& grid) {
        os << "{";
        for (int r = 0; r < grid.rows; r++) {
            if (r > 0) os << ", ";
            const_iterator rowStart = grid.begin() + static_cast<std::ptrdiff_t>(r) * grid.cols;
            detail::writeElements(os, rowStart, rowStart + grid.cols);
        }
        return os << "}";
    }

private:
    friend struct detail::CollectionInspector;
    template <typename, typename>
    friend class detail::IndexIterator;

    std::ptrdiff_t cellCount() const {
        return static_cast<std::ptrdiff_t>(rows) * static_cast<std::ptrdiff_t>(cols);
    }

    /// The cell an iterator stands on, checked as grid[row][col] checks.
    static T& elementAt(Grid* grid, std::ptrdiff_t position) {
        if (grid == nullptr || position < 0 || position >= grid->cellCount()) error("Grid index values out of range");
        return grid->elements[position];
    }
    static const T& elementAt(const Grid* grid, std::ptrdiff_t position) {
        return elementAt(const_cast<Grid*>(grid), position);
    }

    /// Computed in size_t so that large grids never overflow int.
    std::size_t slot(int row, int col) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(col);
    }

    void copyFrom(const Grid& src) {
        T* fresh = nullptr;
        if (src.elements != nullptr) {
            std::size_t cells = static_cast<std::size_t>(src.rows) * static_cast<std::size_t>(src.cols);
            std::unique_ptr<T[]> filled(new T[cells]);
            for (std::size_t i = 0; i < cells; i++) filled[i] = src.elements[i];
            fresh = filled.release();
        }
        delete[] elements;
        elements = fresh;
        rows = src.rows;
        cols = src.cols;
    }

    T* elements;
    int rows;
    int cols;
};

#endif
