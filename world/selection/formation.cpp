/*
 * Works out which cell each unit of a group takes when the group moves in formation. A table built
 * on first use holds the unturned offsets for every type and group size.
 * ComputeFormationDestinations ranks the units, gives the k-th ranked one the k-th offset and
 * turns that offset by the facing around the target cell. GetTurnDirection and GetDirectionTo
 * reduce a displacement to one of eight directions, with 0 towards smaller y and 2 towards larger
 * x.
 */
#include "world/selection/formation.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "world/units/unit.h"

namespace {

using Row = std::array<CellOffset, FormationGroupMax>;

// Offsets of `count` places in a row `gap` cells apart: from the middle outwards (0, +, -, ...),
// or from the ends inwards.
void RowPositions(int count, int gap, bool outsideIn, int16_t* out) {
    int16_t centred[FormationGroupMax];
    // An even row with an even gap is centred by half gaps: 4 places 2 apart give 1, -1, 3, -3. An
    // odd gap has no whole half, so an even row then keeps a place at 0 and leans to the plus
    // side: 4 places 1 apart give 0, 1, -1, 2.
    const bool halfSteps = count % 2 == 0 && gap % 2 == 0;
    for (int i = 0; i < count; ++i) {
        int step = 0;
        if (halfSteps) {
            const int pair = i / 2;
            step = (gap / 2) * (2 * pair + 1) * (i % 2 == 0 ? 1 : -1);
        } else {
            const int pair = (i + 1) / 2;
            step = gap * pair * (i % 2 == 1 ? 1 : -1);
        }
        centred[i] = static_cast<int16_t>(step);
    }
    if (!outsideIn) {
        std::copy(centred, centred + count, out);
        return;
    }
    // The pairs from the outermost in, then the middle place of an odd row.
    int o = 0;
    // Four places 4 apart, centred as 2, -2, 6, -6, come out as 6, -6, 2, -2. An even count relies
    // on an even gap here for the pairs to cover the row; the one outside-in formation uses 4.
    const int pairs = halfSteps ? count / 2 : (count - 1) / 2;
    for (int p = pairs - 1; p >= 0; --p) {
        const int first = halfSteps ? 2 * p : 2 * p + 1;
        out[o++] = centred[first];
        out[o++] = centred[first + 1];
    }
    if (!halfSteps) out[o++] = centred[0];
}

// Rows of at most `width` places behind one another (`rowStep` cells apart, negative: ahead).
int Block(Row& row, int start, int n, int width, int gap, int rowStep, int firstRowY,
          bool outsideIn) {
    int k = start;
    for (int r = 0; n > 0; ++r) {
        // A short last row is centred by its own count. `width` must be at least 1, or n would not
        // fall and the loop would not end.
        const int count = std::min(width, n);
        int16_t xs[FormationGroupMax];
        RowPositions(count, gap, outsideIn, xs);
        for (int i = 0; i < count; ++i) {
            row[k++] = CellOffset{xs[i], static_cast<int16_t>(firstRowY + r * rowStep)};
        }
        n -= count;
    }
    return k;
}

int Width(int n) {
    return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
}

Row MakeRow(int type, int n) {
    Row row{};
    switch (type) {
        case 1:  // wedge: the leader in front, the group in rows behind
            if (n == 2) {
                row[1] = {0, 2};
            } else if (n == 3) {
                row[1] = {1, 2};
                row[2] = {-1, 2};
            } else {
                // Rows are at least three wide, so four units get (0, 0), (2, 0), (-2, 0) and (0,
                // 2).
                Block(row, 0, n, std::max(3, Width(n)), 2, 2, 0, false);
            }
            break;
        case 2: {  // the leader behind the rows in front
            // Block returns the index after its last place, here n - 1, so the origin goes to the
            // last index. A group of one fills no row and gets the origin alone.
            const int k = Block(row, 0, n - 1, std::max(3, Width(n)), 2, -2, -2, false);
            row[k] = {0, 0};
            break;
        }
        case 3:  // a broad line, from the ends inwards
            Block(row, 0, n, std::min(n, 8), 4, 2, 0, true);
            break;
        case 4:  // files of up to eight
            for (int k = 0; k < n; ++k) {
                // Four files hold the full 32. Ten units make two files at x 1 and -1: places 0 to
                // 7 fill the first, 8 and 9 begin the second.
                int16_t xs[4];
                const int files = (n + 7) / 8;
                RowPositions(files, 2, false, xs);
                row[k] = {xs[k / 8], static_cast<int16_t>(2 * (k % 8))};
            }
            break;
        case 5:  // a long line two cells apart
            Block(row, 0, n, std::min(n, 16), 2, 2, 0, false);
            break;
        case 6:  // a tight square
            Block(row, 0, n, Width(n), 1, 1, 0, false);
            break;
        default:  // a loose square
            Block(row, 0, n, Width(n), 4, 3, 0, false);
            break;
    }
    return row;
}

struct FormationTable {
    std::array<Row, FormationTypeCount * FormationGroupMax> rows{};
    FormationTable() {
        // Row 32t - n of the table, counted from type 1 group size 32 (row 0).
        for (int t = 1; t <= FormationTypeCount; ++t) {
            // Type 1 size 1 lands in row 31 and type 7 size 1 in row 223, the last of 224.
            // FormationOffset repeats this formula, so the two must change together, and the 32
            // must equal FormationGroupMax.
            for (int n = 1; n <= FormationGroupMax; ++n) rows[32 * t - n] = MakeRow(t, n);
        }
    }
};
const FormationTable& Table() {
    static const FormationTable table;
    return table;
}

// The shift takes -3 to -2, where -3 / 2 would give -1.
int Half(int v) {
    return v >> 1;
}  // towards minus infinity
}  // namespace

CellOffset FormationOffset(int type, int n, int k) {
    // Out of range values yield a zero offset, which leaves the unit on the target cell itself.
    if (type < 1 || type > FormationTypeCount || n < 1 || n > FormationGroupMax || k < 0 ||
        k >= n) {
        return {};
    }
    return Table().rows[static_cast<size_t>(32 * type - n)][static_cast<size_t>(k)];
}

// Even facings swap or negate the components; odd ones mix their halves, so (2, 0) at facing 1
// becomes (x + 1, y - 1).
void TurnFormationOffset(int facing, int x, int y, CellOffset o, int& ox, int& oy) {
    const int dx = o.dx, dy = o.dy;
    switch (facing & 7) {
        case 0:
            ox = x - dx;
            oy = y - dy;
            break;
        case 1:
            ox = x + Half(dx) - Half(dy);
            oy = y - Half(dy) - Half(dx);
            break;
        case 2:
            ox = x - dy;
            oy = y + dx;
            break;
        case 3:
            ox = x - Half(dy) - Half(dx);
            oy = y + Half(dy) - Half(dx);
            break;
        case 4:
            ox = x + dx;
            oy = y + dy;
            break;
        case 5:
            ox = x + Half(dy) - Half(dx);
            oy = y + Half(dx) + Half(dy);
            break;
        case 6:
            ox = x + dy;
            oy = y - dx;
            break;
        default:
            ox = x + Half(dx) + Half(dy);
            oy = y + Half(dx) - Half(dy);
            break;
    }
}

bool GetTurnDirection(int dx, int dy, int current, int& out) {
    const int a = std::abs(dx), b = std::abs(dy);
    // On false `out` is left untouched, so the caller keeps its own value.
    if (a < 5 && b < 5) return false;
    const int kind = a < b / 2 ? 0 : (a > 2 * b ? 1 : 2);  // vertical, horizontal, diagonal
    static const int table[4][3] = {{0, 2, 1}, {4, 2, 3}, {0, 6, 7}, {4, 6, 5}};
    // dx is start minus end, so dx > 0 means a move towards smaller x. For (-10, -6) the quadrant
    // is 0 and the kind diagonal, which gives 1.
    const int quadrant = (dx > 0 ? 2 : 0) + (dy > 0 ? 1 : 0);
    const int result = table[quadrant][kind];
    if (result == current) return false;
    out = result;
    return true;
}

int GetDirectionTo(int x0, int y0, int x1, int y1) {
    const int dx = x1 - x0, dy = y1 - y0;
    // The same cell twice gives 0. Further down, a ratio of exactly 2 to 1 still counts as
    // diagonal.
    if (dx == 0) return dy > 0 ? 4 : 0;
    if (dy == 0) return dx > 0 ? 2 : 6;
    const int a = std::abs(dx), b = std::abs(dy);
    if (a > 2 * b) return dx > 0 ? 2 : 6;
    if (b > 2 * a) return dy > 0 ? 4 : 0;
    if (dx > 0) return dy < 0 ? 1 : 3;
    return dy > 0 ? 5 : 7;
}

bool ComputeFormationDestinations(int x, int y, int type, int facing, Unit* const* units, int n,
                                  int16_t (*out)[2]) {
    if (n < 1 || n > FormationGroupMax) return false;
    bool placed[FormationGroupMax] = {};
    for (int k = 0; k < n; ++k) {
        int best = -1;
        for (int i = 0; i < n; ++i) {
            if (placed[i]) continue;
            // Each pass picks the best unit not yet placed. The comparisons are strict, so a full
            // tie stays with the earlier unit, and writing to out[best] keeps the results in the
            // caller's order.
            if (best < 0 || units[i]->formationRank > units[best]->formationRank ||
                (units[i]->formationRank == units[best]->formationRank &&
                 units[i]->formationOrder < units[best]->formationOrder)) {
                best = i;
            }
        }
        placed[best] = true;
        int ox = 0, oy = 0;
        TurnFormationOffset(facing, x, y, FormationOffset(type, n, k), ox, oy);
        out[best][0] = static_cast<int16_t>(ox);
        out[best][1] = static_cast<int16_t>(oy);
    }
    return true;
}
