// Message objects: type names and the printed forms of the trace log.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "lobby/elements/message_class.h"
#include "lobby/elements/message_types.h"
#include "tests/lobby/elements/elements_test_support.h"

namespace {

// Fixture with helpers that turn the buffer-filling name functions and the stream-based Print into
// strings that can be compared.
class LobbyElementsMessages : public lobbytest::CountingAllocatorTest {
protected:
    static std::string Printed(const clMessage& message) {
        std::ostringstream out;
        message.Print(out);
        return out.str();
    }
    static std::string Service(unsigned type) {
        // The name functions write into a buffer supplied by the caller and are told its size. The
        // helpers return a string copy because the buffer ends with the call.
        char text[MessageTypeNameSize];
        GetServiceTypeName(type, text, sizeof text);
        return text;
    }
    static std::string Lobby(unsigned type) {
        char text[MessageTypeNameSize];
        GetLobbyTypeName(type, text, sizeof text);
        return text;
    }
    static std::string Mode(unsigned mode) {
        char text[MessageTypeNameSize];
        GetSendModeName(mode, text, sizeof text);
        return text;
    }
};

TEST_F(LobbyElementsMessages, TypeNamesAndNumbers) {
    EXPECT_EQ(Service(1), "NEWUSERREQUEST");
    EXPECT_EQ(Service(102), "LOGIN");
    EXPECT_EQ(Service(212), "GROUPSZDATA");
    EXPECT_EQ(Service(256 + 102), "LOGIN");  // only the low 8 bits count
    // Numbers without a name come out as decimal text, so an unknown type remains readable in the
    // trace.
    for (unsigned unnamed : {0u, 6u, 10u, 204u, 213u, 255u}) {
        EXPECT_EQ(Service(unnamed), std::to_string(unnamed));
    }
    EXPECT_EQ(Lobby(3), "LB_LOBBYSERVERJOIN");
    EXPECT_EQ(Lobby(38), "RNSUCCESS");
    EXPECT_EQ(Lobby(39), "RNFAIL");
    EXPECT_EQ(Lobby(155), "LB_GMUPDATEGROUPSETTINGS");
    // Lobby types are not cut to 8 bits as service types are: 1000 prints as 1000 and not as 232,
    // its low byte.
    for (unsigned unnamed : {0u, 9u, 10u, 42u, 156u, 1000u}) {
        EXPECT_EQ(Lobby(unnamed), std::to_string(unnamed));
    }
    EXPECT_EQ(Mode(1), "SENDTOOTHERPLAYERS");
    EXPECT_EQ(Mode(5), "SENDTOALLPLAYERS");
    EXPECT_EQ(Mode(0), "0");
    EXPECT_EQ(Mode(RelayEvent::EVENT_UDPCONNECT), "237");

    // Three bytes hold two characters and the terminator, so a name that is too long is cut but
    // still ends properly.
    char cut[3];
    GetServiceTypeName(ServiceType::LOGIN, cut, sizeof cut);
    EXPECT_STREQ(cut, "LO");
}

TEST_F(LobbyElementsMessages, PrintedFormsOfServiceMessages) {
    clDataList results;
    results.AddString("ok");

    clDataList success;
    const std::uint8_t answered = ServiceType::LOGIN;
    // Here the answered type is one raw byte, while the failure below carries it as decimal text.
    // The printer accepts both and shows the type's name in place of the raw value.
    success.AddBinary(&answered, 1);
    success.AddList(results);
    clRNMessage* message = clRNMessage::Create(ServiceType::RNSUCCESS, 0, 4, 1, &success);
    EXPECT_EQ(Printed(*message), "[RNSUCCESS] [ LOGIN [\"ok\" ]]\n");
    delete message;

    clDataList failure;  // the answered type as decimal text
    failure.AddString("77");
    failure.AddList(results);
    message = clRNMessage::Create(ServiceType::RNFAIL, 0, 4, 1, &failure);
    // The text "77" is converted to a number and looked up among the service types.
    EXPECT_EQ(Printed(*message), "[RNFAIL] [ LOGINWAITMODULE [\"ok\" ]]\n");
    delete message;

    clDataList arguments;
    arguments.AddString("room");
    arguments.AddInt(5);
    clDataList lobby;
    lobby.AddInt(LobbyType::LB_LOBBYJOIN);
    lobby.AddList(arguments);
    message = clRNMessage::Create(ServiceType::LOBBY_MSG, 0, 4, 2, &lobby);
    // The first entry is printed as a lobby type name, whereas the 5 in the argument list stays a
    // quoted number. Translation depends on the position of an entry.
    EXPECT_EQ(Printed(*message), "[LOBBY_MSG] [ LB_LOBBYJOIN [\"room\" \"5\" ]]\n");
    delete message;

    // Second form: a leading text, then the sub-type and its list; here an answer to a room join.
    clDataList answer;
    // Three levels are nested: the label with its list, RNSUCCESS with its list, and LB_ROOMJOIN
    // with the results. The printer has to recognise the answer inside the labelled form to name
    // both types.
    answer.AddInt(LobbyType::LB_ROOMJOIN);
    answer.AddList(results);
    clDataList inner;
    inner.AddInt(LobbyType::RNSUCCESS);
    inner.AddList(answer);
    clDataList labelled;
    labelled.AddString("label");
    labelled.AddList(inner);
    message = clRNMessage::Create(ServiceType::LOBBY_MSG, 0, 4, 2, &labelled);
    EXPECT_EQ(Printed(*message), "[LOBBY_MSG] [\"label\" [ RNSUCCESS LB_ROOMJOIN [\"ok\" ]] ]\n");
    delete message;

    message = clRNMessage::Create(ServiceType::CHAT, 0, 4, 1, &results);
    EXPECT_EQ(Printed(*message), "[CHAT] [\"ok\" ]\n");
    delete message;

    // Without a list the body is empty, never missing; a malformed answer prints what it can.
    message = clRNMessage::Create(ServiceType::RNFAIL, 0, 4, 1, nullptr);
    EXPECT_EQ(message->Body().Count(), 0u);
    // With no entry to read, the answered type counts as 0, which has no name and so prints as a
    // number.
    EXPECT_EQ(Printed(*message), "[RNFAIL] [ 0 ]\n");
    delete message;
}

TEST_F(LobbyElementsMessages, PasswordsNeverReachThePrintedForm) {
    clDataList login;
    login.AddString("hero");
    login.AddString("s3cret");
    login.AddString("1.00");
    const std::uint8_t flag = 1;
    login.AddBinary(&flag, 1);
    clRNMessage* message = clRNMessage::Create(ServiceType::LOGIN, 0, 4, 1, &login);
    // The entry at index 1 is replaced by a fixed mask that does not show the password's length.
    // Its neighbours stay readable.
    EXPECT_EQ(Printed(*message), "[LOGIN] [\"hero\" \"***\" \"1.00\"  b1 ]\n");
    std::string body;
    ASSERT_TRUE(message->Body().ReadString(1, body));
    EXPECT_EQ(body, "s3cret");  // only the printed form hides it
    delete message;

    clDataList account;
    account.AddString("hero");
    account.AddString("s3cret");
    // A new account carries its password at the same index as a login, and it must not be printed
    // either.
    message = clRNMessage::Create(ServiceType::NEWUSERREQUEST, 0, 4, 1, &account);
    EXPECT_EQ(Printed(*message).find("s3cret"), std::string::npos);
    delete message;

    clDataList join;  // group id, password, mask, flag, version
    join.AddInt(12);
    join.AddString("s3cret");
    join.AddInt(192);
    join.AddInt(0);
    join.AddString("1.00");
    clDataList lobby;
    lobby.AddInt(LobbyType::LB_ROOMJOIN);
    lobby.AddList(join);
    message = clRNMessage::Create(ServiceType::LOBBY_MSG, 0, 4, 2, &lobby);
    // In a room join the password again stands at index 1, but of the nested list, so hiding has
    // to follow the lobby sub-type and not just the service type.
    EXPECT_EQ(Printed(*message),
              "[LOBBY_MSG] [ LB_ROOMJOIN [\"12\" \"***\" \"192\" \"0\" \"1.00\" ]]\n");
    delete message;

    clDataList create;  // parent, name, game id, a, b, c, data, password, text 2, text 3
    // In this message index 1 is the room name and the password follows the binary entry, at index
    // 7. Hiding index 1 as for a join would mask the wrong entry, hence the check below that the
    // name is still printed.
    for (const char* text : {"3", "room", "GAME", "2", "4", "0"}) create.AddString(text);
    create.AddBinary("\x01\x00\x02\x00\x01\x00", 6);
    for (const char* text : {"s3cret", "1.00", "1.00"}) create.AddString(text);
    clDataList inner;
    inner.AddInt(LobbyType::LB_ROOMCREATE);
    inner.AddList(create);
    clDataList labelled;
    // The labelled form puts the arguments one level deeper, and the password has to be found
    // there too.
    labelled.AddString("label");
    labelled.AddList(inner);
    message = clRNMessage::Create(ServiceType::LOBBY_MSG, 0, 4, 2, &labelled);
    const std::string printed = Printed(*message);
    EXPECT_EQ(printed.find("s3cret"), std::string::npos);
    EXPECT_NE(printed.find("\"room\""), std::string::npos);
    // Without memory for the hidden copy the body is left out, never shown in the clear.
    FailAllocation(1);
    const std::string starved = Printed(*message);
    StopFailing();
    EXPECT_EQ(starved.find("s3cret"), std::string::npos);
    delete message;
}

TEST_F(LobbyElementsMessages, PrintedFormOfGameMessagesAndCopies) {
    const std::uint8_t connect = 0;
    clGameMessage* message =
        clGameMessage::Create(0, RelayEvent::EVENT_UDPCONNECT, MessageFlagReplace, &connect, 1);
    // Neither mode 237 nor event 0 has a name, so both print as numbers. Each payload byte is
    // followed by a dash, the last one included.
    EXPECT_EQ(Printed(*message), "237:0:     Sender=0  Message=0-\n");

    const std::uint8_t payload[] = {RelayEvent::EVENT_NEWPLAYER, 7, 255};
    clGameMessage* player =
        clGameMessage::Create(4660, SendMode::SENDTOPLAYERGROUP, 0, payload, sizeof payload);
    // The original is deleted before the copy is printed, so the copy must hold its own payload
    // and not point into the original's.
    clGameMessage* copy = player->Clone();
    delete player;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Printed(*copy),
              "SENDTOPLAYERGROUP:EVENT_NEWPLAYER:     Sender=4660  Message=243-7-255-\n");
    char event[MessageTypeNameSize];
    // A null payload with size 0 is accepted. There is no first byte to name an event by, so the
    // event reads "none".
    clGameMessage* empty = clGameMessage::Create(1, SendMode::SENDTOSERVER, 0, nullptr, 0);
    GetRelayEventName(*empty, event, sizeof event);
    EXPECT_STREQ(event, "none");
    delete empty;
    delete copy;
    delete message;
}

}  // namespace
