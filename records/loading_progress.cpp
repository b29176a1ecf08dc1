/*
 * Forwards each loading report to its function pointer in one program-wide LoadingProgress, and
 * does nothing while that pointer is null.
 */
#include "records/loading_progress.h"

LoadingProgress& GetLoadingProgress() {
    static LoadingProgress progress;
    return progress;
}

void ReportLoadingProgress(int16_t percent) {
    if (GetLoadingProgress().setProgress) GetLoadingProgress().setProgress(percent);
}

void KeepOnlineDuringLoad() {
    if (GetLoadingProgress().pumpOnline) GetLoadingProgress().pumpOnline();
}

void ReportPlayerLoaded(int side) {
    if (GetLoadingProgress().markPlayerLoaded) GetLoadingProgress().markPlayerLoaded(side);
}
