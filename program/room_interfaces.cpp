#include "program/room_interfaces.h"

void InstallRoomInterfaces() {
}
