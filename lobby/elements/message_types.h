// Message type codes of the online service and their printed names.
//
// Service messages (frame class 0) carry a type in header byte 4; game relay messages (class 1)
// carry a send mode there and a relay event in their first payload byte. A LOBBY_MSG body names a
// lobby sub-type in its element 0.
#pragma once

#include <cstddef>
#include <cstdint>

// Gives the numeric codes that travel in messages and declares the functions that turn them into
// text for printing. The codes fall into four separate number spaces, and the same number means
// something else in each, so a reader must first know where a code came from. The frame class
// decides whether header byte 4 is a service type or a send mode; a service type of LOBBY_MSG
// leads on to a lobby sub-type in the body, and a relay message to an event in its payload. The
// Get functions always produce some text, while the Find functions report a missing name as null.
class clGameMessage;

namespace ServiceType {
// These values go on the wire in one byte, so changing one breaks the exchange with the other end,
// and none can exceed 255. The list ascends with gaps; the framing code does not check the type
// byte against it, so a receiver must be ready for numbers that are not listed.
constexpr std::uint8_t NEWUSERREQUEST = 1;
constexpr std::uint8_t CONNECTIONREQUEST = 2;
constexpr std::uint8_t PLAYERNEW = 3;
constexpr std::uint8_t DISCONNECTION = 4;
constexpr std::uint8_t PLAYERREMOVED = 5;
constexpr std::uint8_t NEWS = 7;
constexpr std::uint8_t SEARCHPLAYER = 8;
constexpr std::uint8_t REMOVEACCOUNT = 9;
constexpr std::uint8_t SERVERSLIST = 11;
constexpr std::uint8_t SESSIONLIST = 13;
constexpr std::uint8_t PLAYERLIST = 15;
constexpr std::uint8_t GETGROUPINFO = 16;
constexpr std::uint8_t GROUPINFO = 17;
constexpr std::uint8_t GETPLAYERINFO = 18;
constexpr std::uint8_t PLAYERINFO = 19;
constexpr std::uint8_t CHATALL = 20;
constexpr std::uint8_t CHATLIST = 21;
constexpr std::uint8_t CHATSESSION = 22;
constexpr std::uint8_t CHAT = 24;
constexpr std::uint8_t CREATESESSION = 26;
constexpr std::uint8_t SESSIONNEW = 27;
constexpr std::uint8_t JOINSESSION = 28;
constexpr std::uint8_t JOINNEW = 31;
constexpr std::uint8_t LEAVESESSION = 32;
constexpr std::uint8_t JOINLEAVE = 33;
constexpr std::uint8_t SESSIONREMOVE = 34;
// The two results have the same names and numbers in LobbyType, there as 16-bit values. Qualify
// them: with both namespaces opened by using directives, a bare RNSUCCESS is ambiguous.
constexpr std::uint8_t RNSUCCESS = 38;
constexpr std::uint8_t RNFAIL = 39;
constexpr std::uint8_t BEGINGAME = 40;
constexpr std::uint8_t UPDATEPLAYERINFO = 45;
constexpr std::uint8_t MASTERCHANGED = 48;
constexpr std::uint8_t UPDATESESSIONSTATE = 51;
constexpr std::uint8_t URGENTMESSAGE = 52;
constexpr std::uint8_t NEWWAITMODULE = 54;
constexpr std::uint8_t KILLMODULE = 55;
constexpr std::uint8_t STILLALIVE = 58;
constexpr std::uint8_t PING = 59;
constexpr std::uint8_t PLAYERKICK = 60;
constexpr std::uint8_t PLAYERMUTE = 61;
constexpr std::uint8_t ALLOWGAME = 62;
constexpr std::uint8_t FORBIDGAME = 63;
constexpr std::uint8_t GAMELIST = 64;
constexpr std::uint8_t UPDATEADVERTISMEMENTS = 65;
constexpr std::uint8_t UPDATENEWS = 66;
constexpr std::uint8_t VERSIONLIST = 67;
constexpr std::uint8_t UPDATEVERSIONS = 68;
constexpr std::uint8_t UPDATEDISTANTROUTERS = 70;
constexpr std::uint8_t ADMINLOGIN = 71;
constexpr std::uint8_t STAT_PLAYER = 72;
constexpr std::uint8_t STAT_GAME = 73;
constexpr std::uint8_t UPDATEFRIEND = 74;
constexpr std::uint8_t ADDFRIEND = 75;
constexpr std::uint8_t DELFRIEND = 76;
constexpr std::uint8_t LOGINWAITMODULE = 77;
constexpr std::uint8_t LOGINFRIENDS = 78;
constexpr std::uint8_t ADDIGNOREFRIEND = 79;
// Not the same code as DELETEIGNOREFRIEND (137), just as ADDIGNOREFRIEND (79) differs from
// NEWIGNOREFRIEND (136).
constexpr std::uint8_t DELIGNOREFRIEND = 80;
constexpr std::uint8_t STATUSCHANGE = 81;
constexpr std::uint8_t JOINARENA = 82;
constexpr std::uint8_t LEAVEARENA = 83;
constexpr std::uint8_t IGNORELIST = 84;
constexpr std::uint8_t IGNOREFRIEND = 85;
constexpr std::uint8_t GETARENA = 86;
constexpr std::uint8_t GETSESSION = 87;
constexpr std::uint8_t PAGEPLAYER = 88;
constexpr std::uint8_t FRIENDLIST = 89;
constexpr std::uint8_t PEERMSG = 90;
constexpr std::uint8_t PEERPLAYER = 91;
constexpr std::uint8_t DISCONNECTFRIENDS = 92;
constexpr std::uint8_t JOINWAITMODULE = 93;
constexpr std::uint8_t LOGINSESSION = 94;
constexpr std::uint8_t DISCONNECTSESSION = 95;
constexpr std::uint8_t PLAYERDISCONNECT = 96;
constexpr std::uint8_t ADVERTISEMENT = 97;
constexpr std::uint8_t MODIFYUSER = 98;
constexpr std::uint8_t STARTGAME = 99;
constexpr std::uint8_t CHANGEVERSION = 100;
constexpr std::uint8_t PAGER = 101;
constexpr std::uint8_t LOGIN = 102;
constexpr std::uint8_t PHOTO = 103;
constexpr std::uint8_t LOGINARENA = 104;
constexpr std::uint8_t SQLCREATE = 106;
constexpr std::uint8_t SQLSELECT = 107;
constexpr std::uint8_t SQLDELETE = 108;
constexpr std::uint8_t SQLSET = 109;
constexpr std::uint8_t SQLSTAT = 110;
constexpr std::uint8_t SQLQUERY = 111;
constexpr std::uint8_t ROUTEURLIST = 127;
// From here on the codes are above 127, so the byte must be handled as unsigned: 131 read through
// a signed 8-bit type would be -125 and match nothing.
constexpr std::uint8_t DISTANCEVECTOR = 131;
constexpr std::uint8_t WRAPPEDMESSAGE = 132;
constexpr std::uint8_t CHANGEFRIEND = 133;
constexpr std::uint8_t NEWRELFRIEND = 134;
constexpr std::uint8_t DELRELFRIEND = 135;
constexpr std::uint8_t NEWIGNOREFRIEND = 136;
constexpr std::uint8_t DELETEIGNOREFRIEND = 137;
constexpr std::uint8_t ARENACONNECTION = 138;
constexpr std::uint8_t ARENADISCONNECTION = 139;
constexpr std::uint8_t ARENAWAITMODULE = 140;
constexpr std::uint8_t ARENANEW = 141;
constexpr std::uint8_t NEWBASICGROUP = 143;
constexpr std::uint8_t ARENAREMOVED = 144;
constexpr std::uint8_t DELETEBASICGROUP = 145;
constexpr std::uint8_t SESSIONSBEGIN = 146;
constexpr std::uint8_t GROUPDATA = 148;
constexpr std::uint8_t ARENA_MESSAGE = 151;
constexpr std::uint8_t ARENALISTREQUEST = 157;
constexpr std::uint8_t ROUTERPLAYERNEW = 158;
constexpr std::uint8_t BASEGROUPREQUEST = 159;
constexpr std::uint8_t UPDATEPLAYERPING = 166;
constexpr std::uint8_t UPDATEGROUPSIZE = 169;
constexpr std::uint8_t SLEEP = 179;
constexpr std::uint8_t WAKEUP = 180;
constexpr std::uint8_t SYSTEMPAGE = 181;
constexpr std::uint8_t SESSIONOPEN = 189;
constexpr std::uint8_t SESSIONCLOSE = 190;
constexpr std::uint8_t LOGINCLANMANAGER = 192;
constexpr std::uint8_t DISCONNECTCLANMANAGER = 193;
constexpr std::uint8_t CLANMANAGERPAGE = 194;
constexpr std::uint8_t UPDATECLANPLAYER = 195;
constexpr std::uint8_t PLAYERCLANS = 196;
constexpr std::uint8_t GETPERSISTANTGROUPINFO = 199;
constexpr std::uint8_t UPDATEGROUPPING = 202;
constexpr std::uint8_t DEFERREDGAMESTARTED = 203;
constexpr std::uint8_t BEGINCLIENTHOSTGAME = 205;
// An envelope rather than a message of its own: the type says only that the body has to be looked
// at, and a handler has to branch a second time on the LobbyType value.
constexpr std::uint8_t LOBBY_MSG = 209;
constexpr std::uint8_t LOBBYSERVERLOGIN = 210;
// The setting code and the data code are neighbours, 211 and 212, and differ only by the SET
// prefix.
constexpr std::uint8_t SETGROUPSZDATA = 211;
constexpr std::uint8_t GROUPSZDATA = 212;
// Used by the transport without a printed name: the UDP connect id exchange and proxy requests.
constexpr std::uint8_t UDPCONNECTID = 6;
// Stands out of numeric order: 204 fills the gap between DEFERREDGAMESTARTED (203) and
// BEGINCLIENTHOSTGAME (205), as 6 does between PLAYERREMOVED and NEWS. Check these two as well
// before treating a gap in the list as free.
constexpr std::uint8_t PROXYMESSAGE = 204;
}  // namespace ServiceType

namespace LobbyType {
// Sub-types are 16 bits wide and mean something only inside a LOBBY_MSG body. The number 3 is
// PLAYERNEW as a service type but LB_LOBBYSERVERJOIN here, so never compare a sub-type with a
// ServiceType constant.
constexpr std::uint16_t LB_LOBBYSERVERJOIN = 3;
constexpr std::uint16_t LB_SLEEP = 5;
constexpr std::uint16_t LB_WAKEUP = 6;
constexpr std::uint16_t LB_GROUPLEAVE = 8;
constexpr std::uint16_t LB_LOBBYCREATE = 11;
constexpr std::uint16_t LB_ROOMCREATE = 12;
// Distinct from LB_GAMESTARTED (56); likewise LB_MATCHSTART (17) and LB_MATCHSTARTED (62) are two
// codes each with its own number.
constexpr std::uint16_t LB_GAMESTART = 15;
constexpr std::uint16_t LB_MATCHFINISHED = 16;
constexpr std::uint16_t LB_MATCHSTART = 17;
constexpr std::uint16_t LB_LOBBYSRVREMOVED = 19;
constexpr std::uint16_t LB_LOBBYSRVNEW = 20;
constexpr std::uint16_t LB_LOBBYLOGIN = 21;
constexpr std::uint16_t LB_LOBBYJOIN = 23;
constexpr std::uint16_t LB_ROOMJOIN = 24;
constexpr std::uint16_t LB_MASTERNEW = 27;
constexpr std::uint16_t LB_MATCHRESULTS = 30;
constexpr std::uint16_t LB_UPDATEGROUPSETTINGS = 31;
constexpr std::uint16_t LB_UPDATEPING = 32;
constexpr std::uint16_t LB_GAMEREADY = 33;
constexpr std::uint16_t LB_GAMECONNECTED = 34;
constexpr std::uint16_t LB_GAMEFINISHED = 35;
constexpr std::uint16_t LB_PLAYERBAN = 36;
constexpr std::uint16_t LB_GETPLAYERBANNEDLIST = 37;
constexpr std::uint16_t RNSUCCESS = 38;
constexpr std::uint16_t RNFAIL = 39;
// From here the numbers part from the service list again: 40 is BEGINGAME there.
constexpr std::uint16_t LB_PLAYERUNBAN = 40;
constexpr std::uint16_t LB_GAMEUPDATEINFO = 41;
constexpr std::uint16_t LB_MEMBERGROUPJOIN = 50;
constexpr std::uint16_t LB_MEMBERGROUPLEAVE = 51;
// Easily confused with LB_GROUPREMOVE (55), which is a separate code.
constexpr std::uint16_t LB_GROUPREMOVED = 52;
constexpr std::uint16_t LB_GROUPINFO = 53;
constexpr std::uint16_t LB_GROUPNEW = 54;
constexpr std::uint16_t LB_GROUPREMOVE = 55;
constexpr std::uint16_t LB_GAMESTARTED = 56;
constexpr std::uint16_t LB_GROUPCONFIGUPDATE = 57;
constexpr std::uint16_t LB_MASTERCHANGE = 59;
constexpr std::uint16_t LB_MATCHSTARTED = 62;
constexpr std::uint16_t LB_PLAYERBANNEDLIST = 64;
constexpr std::uint16_t LB_MATCHREADY = 65;
// Several codes from here on resemble service types by name but not by number: URGENTMESSAGE is 52
// there and 101 here, CONNECTIONREQUEST 2 and 102, NEWWAITMODULE 54 and 105.
constexpr std::uint16_t LB_URGENTMESSAGE = 101;
constexpr std::uint16_t LB_CONNECTIONREQUEST = 102;
constexpr std::uint16_t LB_MEMBERNEW = 103;
constexpr std::uint16_t LB_MEMBERREMOVE = 104;
constexpr std::uint16_t LB_NEWWAITMODULE = 105;
// The LB_GM codes run from 150 to 155 without a gap. Two of them have counterparts without GM
// under other numbers: LB_MASTERCHANGE is 59 and LB_UPDATEGROUPSETTINGS is 31.
constexpr std::uint16_t LB_GMLOGIN = 150;
constexpr std::uint16_t LB_GMMEMBERSLIST = 151;
constexpr std::uint16_t LB_GMMEMBERNEW = 152;
constexpr std::uint16_t LB_GMMEMBERREMOVE = 153;
constexpr std::uint16_t LB_GMMASTERCHANGE = 154;
constexpr std::uint16_t LB_GMUPDATEGROUPSETTINGS = 155;
}  // namespace LobbyType

namespace SendMode {
// Written by SetMessageType into the same header byte as a service type, so the frame class must
// be checked first: a 1 in that byte is NEWUSERREQUEST in a class 0 frame and SENDTOOTHERPLAYERS
// in a class 1 frame.
constexpr std::uint8_t SENDTOOTHERPLAYERS = 1;
constexpr std::uint8_t SENDTOPLAYERGROUP = 2;
constexpr std::uint8_t SENDTOPLAYER = 3;
constexpr std::uint8_t SENDTOSERVER = 4;
constexpr std::uint8_t SENDTOALLPLAYERS = 5;
}  // namespace SendMode

namespace RelayEvent {
// Events sit in the payload, which is scrambled on the wire, so they can be read only after
// DecodeGameMessage and not from the raw frame. An empty payload has no event byte, so its size
// must be checked before reading one.
constexpr std::uint8_t EVENT_UDPCONNECT = 237;  // sent by this client; printed as its number
constexpr std::uint8_t EVENT_PLAYERINFOS = 239;
constexpr std::uint8_t EVENT_SERVERTIME = 240;
constexpr std::uint8_t EVENT_NEWMASTER = 241;
constexpr std::uint8_t EVENT_PLAYERLEFT = 242;
constexpr std::uint8_t EVENT_NEWPLAYER = 243;
constexpr std::uint8_t EVENT_OWNID = 249;
constexpr std::uint8_t EVENT_REGISTER = 250;
}  // namespace RelayEvent

// Room for any name or number these functions write, terminator included.
constexpr std::size_t MessageTypeNameSize = 32;

// Each writes a name, or the number in decimal when it has none, into `text` (at most `capacity`
// bytes, terminator included; a longer name is cut). Only the low 8 bits of a service type or
// send mode count; a lobby sub-type is a full 16-bit value.
void GetServiceTypeName(unsigned type, char* text, std::size_t capacity);
// Because the full 16 bits count, 259 stays 259 here and is not taken for 3, LB_LOBBYSERVERJOIN.
void GetLobbyTypeName(unsigned subType, char* text, std::size_t capacity);
// Because only the low 8 bits count, 257 is treated as 1, SENDTOOTHERPLAYERS.
void GetSendModeName(unsigned mode, char* text, std::size_t capacity);
// The relay event named by the first payload byte; "none" for an empty payload.
void GetRelayEventName(const clGameMessage& message, char* text, std::size_t capacity);

// The name alone, or null when the code has none.
const char* FindServiceTypeName(unsigned type);
// Test the result for null before printing it; GetLobbyTypeName is the one to use where a number
// will do instead of a name.
const char* FindLobbyTypeName(unsigned subType);
