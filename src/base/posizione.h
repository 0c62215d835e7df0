// A cell position as messages, views, the key index and the undo history pass it around.
#pragma once

class Posizione {
public:
    Posizione() = default;
    constexpr Posizione(int row, int column) : m_row(row), m_column(column) {}

    constexpr int GetRow() const { return m_row; }
    // A field number or a column index: whoever builds the position says which.
    constexpr int GetColumn() const { return m_column; }
    constexpr Posizione& Set(int row, int column) {
        m_row = row;
        m_column = column;
        return *this;
    }
    constexpr bool operator==(const Posizione&) const = default;

private:
    int m_row = -1;     // -1: no row
    int m_column = -1;  // -1: no column
};
