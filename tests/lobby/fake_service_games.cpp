// The games inside a lobby of the fake service: a game is created on a lobby server under a lobby
// and announced to every client of that server; joining checks the password, the limit and the
// bans; members are told of each other; the first member hosts the game, and when he leaves (or
// his connection goes) the next one does. Only the host may remove or ban a member or start the
// game: the service checks who sends the request, whatever the request says. The start tells
// every other member the host's address and the lobby that the game is in progress; once every
// member still in it has come back (LB_GAMEFINISHED, each for himself), the game is open again and
// the lobby is told so: also a game whose host left meanwhile is listed again.
#include <algorithm>

#include "lobby/elements/typed_element.h"
#include "tests/lobby/fake_service.h"

namespace lobbytest {

namespace {

// The Sub numbers are the sub-types of requests that clients send, and the answers repeat them so
// that a client can match answer to request. The Notice numbers go out unasked, as the first
// element of a GameNotice.
constexpr int SubGroupLeave = 8;
constexpr int SubGroupInfo = 9;
constexpr int SubKick = 10;
constexpr int SubRoomCreate = 12;
constexpr int SubGameStart = 15;
constexpr int SubGameFinished = 35;
constexpr int SubRoomJoin = 24;
constexpr int SubPlayerBan = 36;
constexpr int NoticeMemberJoin = 50;
constexpr int NoticeMemberLeave = 51;
constexpr int NoticeGroupNew = 54;
constexpr int NoticeGroupRemove = 55;
constexpr int NoticeGameStarted = 56;
constexpr int NoticeGroupConfig = 57;
constexpr int NoticeMasterChange = 59;
constexpr int NoticeKicked = 61;
constexpr int NoticeBanned = 63;
// Sent in a game's record and in the group configuration notice; 0 in the same place means the
// game is open.
constexpr std::int32_t InProgressFlag = 0x08;
constexpr const char* HostAddress = "127.0.0.1";

// Nests the answer as status, then a list of the sub-type and its results: a successful leave of
// game 1000 becomes [38, [8, [1000]]], and a refusal starts with 39.
clDataList GameReply(bool success, int subType, const clDataList& results) {
    clDataList answered;
    answered.AddInt(subType);
    answered.AddList(results);
    clDataList body;
    body.AddInt(success ? 38 : 39);
    body.AddList(answered);
    return body;
}

// The results are laid out as error, game id and an empty text. Refused bans and starts use it;
// joins and kicks build their own results because their layouts differ.
clDataList Failure(int subType, std::int32_t error, std::int32_t groupId) {
    clDataList results;
    results.AddInt(error);
    results.AddInt(groupId);
    results.AddString("");
    return GameReply(false, subType, results);
}

clDataList GameNotice(int subType, const clDataList& arguments) {
    clDataList body;
    body.AddInt(subType);
    body.AddList(arguments);
    return body;
}

}  // namespace

// Reaches members and non-members alike, unlike SendToGame and SendAroundGame, which split the
// server's clients between them.
void FakeOnlineService::SendToServer(std::uint32_t serverId, const clDataList& body) {
    for (Peer& p : peers_) {
        if (p.role == Role::LobbyServer && p.serverId == serverId) SendLobby(p, body);
    }
}

// Membership is tested at the moment of sending, so the caller decides who counts as outside by
// changing the member list before or after the call. Connections with no name yet are in no game
// and so are told too.
void FakeOnlineService::SendAroundGame(const FakeGame& game, const clDataList& body) {
    for (Peer& p : peers_) {
        if (p.role != Role::LobbyServer || p.serverId != game.serverId) continue;
        if (std::find(game.members.begin(), game.members.end(), p.loggedInName) ==
            game.members.end())
            SendLobby(p, body);
    }
}

// Matches server and name together, because the same player may have connections to several
// servers. The pointer leads into peers_, so use it at once and don't keep it across a change of
// that vector.
FakeOnlineService::Peer* FakeOnlineService::FindMemberPeer(std::uint32_t serverId,
                                                           const std::string& name) {
    for (Peer& p : peers_) {
        if (p.role == Role::LobbyServer && p.serverId == serverId && p.loggedInName == name)
            return &p;
    }
    return nullptr;
}

// Goes by member name rather than by connection, so a member without a connection on the game's
// server is passed over. An empty `except` leaves out nobody who has a name.
void FakeOnlineService::SendToGame(const FakeGame& game, const clDataList& body,
                                   const std::string& except) {
    for (const std::string& member : game.members) {
        if (member == except) continue;
        if (Peer* p = FindMemberPeer(game.serverId, member)) SendLobby(*p, body);
    }
}

namespace {

// The game's record as the lobby announces it (kind 1, 20 elements): the lobby as its parent,
// the settings block, the limit and the player count, the host's address.
clDataList GameRecord(std::uint32_t groupId, std::uint32_t serverId, std::uint32_t parentId,
                      const std::string& name, bool started, const std::vector<std::uint8_t>& data,
                      std::int32_t limit, std::int32_t players) {
    // The elements are told apart by position alone, so the fixed zeros and empty texts must stay
    // to keep the later ones in place: the limit is element 12 and the player count element 13,
    // counted from 0.
    clDataList record;
    record.AddInt(1);
    record.AddString(name.c_str());
    record.AddInt(static_cast<std::int32_t>(groupId));
    record.AddInt(static_cast<std::int32_t>(serverId));
    record.AddInt(static_cast<std::int32_t>(parentId));
    record.AddInt(started ? InProgressFlag : 0);
    record.AddInt(2);
    record.AddString("VTQ2");
    record.AddString("");
    record.AddString("");
    record.AddBinary(data.data(), static_cast<std::uint32_t>(data.size()));
    record.AddInt(0);  // a further value kept with the game
    record.AddInt(limit);
    record.AddInt(players);
    record.AddInt(0);
    record.AddInt(0);
    record.AddString("");
    record.AddString("");
    record.AddString(HostAddress);
    record.AddString("");
    return record;
}

// The player's member data goes with the join, as it does into the lobby.
clDataList MemberJoin(const std::string& name, std::uint32_t groupId,
                      const std::vector<std::uint8_t>& data) {
    clDataList a;
    a.AddString(name.c_str());
    a.AddInt(0);
    a.AddInt(static_cast<std::int32_t>(groupId));
    a.AddString(HostAddress);
    a.AddString("");
    // A player with no stored data still gets a binary element, of size 0, so the notice keeps its
    // six elements.
    a.AddBinary(data.empty() ? nullptr : data.data(), static_cast<std::uint32_t>(data.size()));
    return GameNotice(NoticeMemberJoin, a);
}

clDataList MemberLeave(const std::string& name, std::uint32_t groupId) {
    clDataList a;
    a.AddString(name.c_str());
    a.AddInt(static_cast<std::int32_t>(groupId));
    return GameNotice(NoticeMemberLeave, a);
}

}  // namespace

// The one way out of a game, shared by leaving, kicks, bans and lost connections. An unknown game
// or a name that is not a member changes nothing and sends nothing. It may erase the game, so a
// caller must not use its reference to the game afterwards.
void FakeOnlineService::RemoveMember(std::uint32_t groupId, const std::string& name) {
    auto found = games_.find(groupId);
    if (found == games_.end()) return;
    FakeGame& game = found->second;
    auto member = std::find(game.members.begin(), game.members.end(), name);
    if (member == game.members.end()) return;
    // Taken before the erase, which invalidates the iterator and moves the next member to the
    // front.
    const bool wasHost = member == game.members.begin();
    game.members.erase(member);
    // With the name already off the list, the two sends don't overlap: the remaining members hear
    // it from the first, and everyone else on the server from the second, including the leaver if
    // still connected.
    SendToGame(game, MemberLeave(name, groupId));
    SendAroundGame(game, MemberLeave(name, groupId));
    if (game.members.empty()) {
        clDataList a;
        a.AddInt(static_cast<std::int32_t>(groupId));
        SendToServer(game.serverId, GameNotice(NoticeGroupRemove, a));
        // This ends the life of `game`, so the notice that needs its server id goes out first and
        // the function returns right after.
        games_.erase(found);
        return;
    }
    // Hosting is nothing more than being first in the list, so the erase has already passed it on;
    // the notice only tells the members. With A, B and C in the game and A leaving, B is named.
    if (wasHost) {
        clDataList a;
        a.AddInt(static_cast<std::int32_t>(groupId));
        a.AddString(game.members.front().c_str());
        a.AddString("");
        a.AddString("");
        SendToGame(game, GameNotice(NoticeMasterChange, a));
    }
    // A departure can complete the round: with members A, B and C and only A and B back, C's
    // leaving reopens the game.
    game.back.erase(name);
    ReopenWhenAllBack(groupId, game);
}

void FakeOnlineService::ReopenWhenAllBack(std::uint32_t groupId, FakeGame& game) {
    // The empty check matters because the loop below would find nobody missing and reopen a game
    // with no players.
    if (!game.started || game.members.empty()) return;
    for (const std::string& member : game.members) {
        if (game.back.count(member) == 0) return;
    }
    game.started = false;
    game.back.clear();
    clDataList config;
    config.AddInt(static_cast<std::int32_t>(groupId));
    // No flags set, which takes back the InProgressFlag that the start sent to the same clients.
    config.AddInt(0);
    SendToServer(game.serverId, GameNotice(NoticeGroupConfig, config));
}

// A connection that never logged in has an empty name and is in no game, hence the early return.
void FakeOnlineService::LeaveAllGames(std::uint32_t serverId, const std::string& name) {
    if (name.empty()) return;
    // The ids are gathered first because RemoveMember may erase a game from games_, which would
    // invalidate the iterator of a loop still running over the map.
    std::vector<std::uint32_t> left;
    for (const auto& [id, game] : games_) {
        if (game.serverId == serverId &&
            std::find(game.members.begin(), game.members.end(), name) != game.members.end())
            left.push_back(id);
    }
    for (std::uint32_t id : left) RemoveMember(id, name);
}

// Appends one record for each game whose parent is this lobby, in order of game id; the player
// count is the current length of the member list.
void FakeOnlineService::AddGameRecords(std::uint32_t lobbyId, clDataList& records) {
    for (const auto& [id, game] : games_) {
        if (game.parentId != lobbyId) continue;
        records.AddList(GameRecord(id, game.serverId, game.parentId, game.name, game.started,
                                   game.data, game.limit,
                                   static_cast<std::int32_t>(game.members.size())));
    }
}

// Returns true once an answer has been sent, refusals included. False means nothing was sent or
// changed, so the caller can still treat the request as one about something else.
bool FakeOnlineService::AnswerGameRequest(Peer& peer, int subType, const clDataList& arguments) {
    std::int32_t groupId = 0;
    arguments.ReadInt32(0, groupId);
    // The first argument is the lobby for a creation and the game for the other requests. It is
    // kept signed for the answers and unsigned as the key of games_.
    const auto id = static_cast<std::uint32_t>(groupId);
    // Handled ahead of the lookup below, since its id names a lobby and would not be found among
    // the games.
    if (subType == SubRoomCreate) {
        std::string name;
        std::int32_t limit = 4;
        arguments.ReadString(1, name);
        arguments.ReadInt32(4, limit);
        std::string password;
        arguments.ReadString(7, password);
        clDataBin block;
        FakeGame game;
        game.serverId = peer.serverId;
        game.parentId = id;
        game.name = name;
        game.password = password;
        game.limit = limit;
        if (arguments.ReadBinary(6, block))
            game.data.assign(block.Bytes(), block.Bytes() + block.Size());
        const std::uint32_t newGroup = nextGroupId_++;
        // The creator is not made a member here. He has to join like anyone else, and whoever
        // joins first becomes the host.
        games_[newGroup] = game;
        clDataList results;
        results.AddInt(static_cast<std::int32_t>(newGroup));
        results.AddString(name.c_str());
        results.AddInt(static_cast<std::int32_t>(peer.serverId));
        // The creator's answer goes out before the announcement, so he knows the new id when the
        // notice, which also reaches him, arrives. The record shows 0 players, as nobody has
        // joined.
        SendLobby(peer, GameReply(true, SubRoomCreate, results));
        SendToServer(peer.serverId,
                     GameNotice(NoticeGroupNew, GameRecord(newGroup, peer.serverId, id, name, false,
                                                           game.data, limit, 0)));
        return true;
    }
    auto found = games_.find(id);
    // Leave and information requests may name a group that is no game; those are handed back to
    // the caller, as is a game that belongs to another server.
    if (found == games_.end() || found->second.serverId != peer.serverId) return false;
    FakeGame& game = found->second;
    const std::string& sender = peer.loggedInName;
    // Judged by the name the connection logged in with, not by anything in the arguments. The
    // empty check protects front() in a game nobody has joined yet.
    const bool senderHosts = !game.members.empty() && game.members.front() == sender;
    switch (subType) {
        case SubRoomJoin: {
            std::string password;
            arguments.ReadString(1, password);
            std::int32_t refused = 0;
            // The order decides which error is seen: a banned player gets 17 even with the right
            // password, and a wrong password gives 16 even when the game is full. A game in
            // progress is refused as full: with limit 4, both a fourth member already present and
            // a started game give 1.
            if (game.banned.count(sender)) {
                refused = FakeErrorBanned;
            } else if (password != game.password) {
                refused = FakeErrorGamePassword;
            } else if (static_cast<std::int32_t>(game.members.size()) >= game.limit ||
                       game.started) {
                refused = FakeErrorGameFull;
            }
            if (refused != 0) {
                clDataList results;
                results.AddInt(refused);
                results.AddInt(groupId);
                SendLobby(peer, GameReply(false, SubRoomJoin, results));
                return true;
            }
            clDataList results;
            results.AddInt(groupId);
            results.AddString("welcome");
            SendLobby(peer, GameReply(true, SubRoomJoin, results));
            // Keeps a name from being listed twice, which would distort the player count and leave
            // a copy behind on removal.
            if (std::find(game.members.begin(), game.members.end(), sender) == game.members.end())
                game.members.push_back(sender);
            // The newcomer hears of everyone (himself included); the others of him.
            for (const std::string& member : game.members)
                SendLobby(peer, MemberJoin(member, id, memberData_[member]));
            // The sender is left out because the loop above already told him of himself. He is on
            // the member list by now, so SendAroundGame skips him as well.
            SendToGame(game, MemberJoin(sender, id, memberData_[sender]), sender);
            SendAroundGame(game, MemberJoin(sender, id, memberData_[sender]));
            return true;
        }
        case SubGroupInfo: {
            std::int32_t mask = 0;
            // The mask is only sent back; the record and the member list go out whatever it holds.
            arguments.ReadInt32(1, mask);
            clDataList info;
            info.AddInt(groupId);
            info.AddInt(mask);
            info.AddList(GameRecord(id, game.serverId, game.parentId, game.name, game.started,
                                    game.data, game.limit,
                                    static_cast<std::int32_t>(game.members.size())));
            info.AddList(clDataList());
            clDataList members;
            for (const std::string& name : game.members) {
                clDataList member;
                member.AddString(name.c_str());
                member.AddInt(0);
                member.AddString(HostAddress);
                member.AddString("");
                const std::vector<std::uint8_t>& data = memberData_[name];
                member.AddBinary(data.empty() ? nullptr : data.data(),
                                 static_cast<std::uint32_t>(data.size()));
                member.AddList(clDataList());
                members.AddList(member);
            }
            info.AddList(members);
            // Sent in the form of a notice, so it carries no 38 or 39 status.
            SendLobby(peer, GameNotice(53, info));
            return true;
        }
        case SubGroupLeave: {
            clDataList results;
            results.AddInt(groupId);
            // Answered before the removal, and with success even when the sender was no member;
            // RemoveMember then does nothing.
            SendLobby(peer, GameReply(true, SubGroupLeave, results));
            RemoveMember(id, sender);
            return true;
        }
        case SubKick:
        case SubPlayerBan: {
            std::string target;
            arguments.ReadString(1, target);
            const bool listed =
                std::find(game.members.begin(), game.members.end(), target) != game.members.end();
            // A host can't remove himself, and an absent target is refused too; all three cases
            // give the same error.
            if (!senderHosts || target == sender || !listed) {
                if (subType == SubKick) {
                    clDataList results;
                    results.AddInt(FakeErrorNotGameHost);
                    results.AddString(target.c_str());
                    results.AddInt(groupId);
                    SendLobby(peer, GameReply(false, SubKick, results));
                } else {
                    SendLobby(peer, Failure(subType, FakeErrorNotGameHost, groupId));
                }
                return true;
            }
            clDataList results;
            // The two answers order their results differently: a kick gives the name and then the
            // game id, a ban the id and then the name. Only a ban is remembered, by name, and it
            // lasts as long as the game.
            if (subType == SubKick) {
                results.AddString(target.c_str());
                results.AddInt(groupId);
            } else {
                results.AddInt(groupId);
                results.AddString(target.c_str());
                game.banned.insert(target);
            }
            SendLobby(peer, GameReply(true, subType, results));
            // Sent ahead of the removal so that the player learns why before the leave notice
            // reaches him.
            if (Peer* removed = FindMemberPeer(game.serverId, target)) {
                clDataList a;
                a.AddInt(groupId);
                a.AddString(sender.c_str());
                SendLobby(*removed,
                          GameNotice(subType == SubKick ? NoticeKicked : NoticeBanned, a));
            }
            RemoveMember(id, target);
            return true;
        }
        case SubGameStart: {
            if (!senderHosts) {
                SendLobby(peer, Failure(SubGameStart, FakeErrorNotGameHost, groupId));
                return true;
            }
            game.started = true;
            // Returns from an earlier round must not count towards this one.
            game.back.clear();
            clDataList results;
            results.AddInt(groupId);
            SendLobby(peer, GameReply(true, SubGameStart, results));
            clDataList started;
            started.AddInt(groupId);
            started.AddBinary(nullptr, 0);
            started.AddInt(0);
            started.AddString(HostAddress);
            started.AddString("");
            // The host is left out, having had his answer above. The configuration notice that
            // follows goes to every client of the server, host and members included.
            SendToGame(game, GameNotice(NoticeGameStarted, started), sender);
            clDataList config;
            config.AddInt(groupId);
            config.AddInt(InProgressFlag);
            SendToServer(game.serverId, GameNotice(NoticeGroupConfig, config));
            return true;
        }
        case SubGameFinished: {
            // A member is back from the game; only his own return counts.
            clDataList results;
            results.AddInt(groupId);
            SendLobby(peer, GameReply(true, SubGameFinished, results));
            // Anyone gets the success answer, but only a member of a started game is counted. With
            // members A and B, A's return changes nothing visible and B's reopens the game; a
            // repeated return from A counts once, as `back` is a set.
            if (game.started &&
                std::find(game.members.begin(), game.members.end(), sender) != game.members.end()) {
                game.back.insert(sender);
                ReopenWhenAllBack(id, game);
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace lobbytest
