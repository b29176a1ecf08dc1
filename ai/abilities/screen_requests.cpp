/*
 * Holds the program's single set of screen hooks, empty until installed.
 */
#include "ai/abilities/screen_requests.h"

AiScreenRequests& GetAiScreenRequests() {
    static AiScreenRequests requests;
    return requests;
}
