/*
 * Keeps the one shared FrontEndPaint, created on first use.
 */
#include "interface/front_end_paint.h"

FrontEndPaint& GetFrontEndPaint() {
    static FrontEndPaint paint;
    return paint;
}
