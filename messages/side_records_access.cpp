/*
 * Owns the single table of side-record entries and wraps six of them, so that a caller needs no
 * null test: an empty entry answers false or 0. The table is handed out by reference, so an entry
 * installed later takes effect at the next call.
 */
#include "messages/side_records_access.h"

NetSideRecords& GetNetSideRecords() {
    static NetSideRecords records;
    return records;
}

// The null test stands first, so && skips the call for an empty entry.
bool NetIsValidSide(int side) {
    const NetSideRecords& r = GetNetSideRecords();
    return r.isValidSide != nullptr && r.isValidSide(side);
}

bool NetIsSidePresent(int side) {
    const NetSideRecords& r = GetNetSideRecords();
    return r.isSidePresent != nullptr && r.isSidePresent(side);
}

bool NetIsSideComputerControlled(int side) {
    const NetSideRecords& r = GetNetSideRecords();
    return r.isSideComputerControlled != nullptr && r.isSideComputerControlled(side);
}

bool NetIsSideOut(int side) {
    const NetSideRecords& r = GetNetSideRecords();
    return r.isSideOut != nullptr && r.isSideOut(side);
}

int16_t NetSideColour(int side) {
    const NetSideRecords& r = GetNetSideRecords();
    return r.sideColour != nullptr ? r.sideColour(side) : 0;
}

uint16_t NetStatCounter(int side, int counter) {
    const NetSideRecords& r = GetNetSideRecords();
    return r.statCounter != nullptr ? r.statCounter(side, counter) : 0;
}
