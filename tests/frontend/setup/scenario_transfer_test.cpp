// The scenario choice between loopback machines, each with a user folder of its own: a missing
// scenario is sent in chunks (a size that divides by 472 adds an empty one) and written, a copy
// with another identifying word is asked about and kept until its player fetches the host's, a
// late joiner takes the snapshot and fetches what it lacks, and titles that are no plain file
// name write nothing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "frame/frame_state.h"
#include "frontend/setup/scenario_choice.h"
#include "frontend/setup/setup_messages.h"
#include "platform/bytes/bytes.h"
#include "records/computer_heroes.h"
#include "sample/scenario/sample_scenarios.h"
#include "scenario/files/scenario_file.h"
#include "scenario/list/scenario_list.h"
#include "tests/frontend/setup_machines.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* MapName = "Duel";

std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A sample scenario padded to a whole number of chunks: it is sent with a last, empty chunk.
std::vector<uint8_t> ScenarioBytes(uint32_t identifier) {
    std::vector<uint8_t> bytes =
        samplescenario::BuildScenarioFile(samplescenario::DefaultScenario());
    bytes.resize((bytes.size() / ScenarioChunkDataSize + 1) * ScenarioChunkDataSize, 0);
    tess::bytes::StoreU32(bytes.data() + scenario_header::Checksum, identifier);
    return bytes;
}

InterfaceEvent Click(int32_t control) {
    InterfaceEvent e;
    e.code = ev::Click;
    e.controlId = control;
    return e;
}

// Machines of one set-up, each with its own user folder; the installation holds no scenario.
class ScenarioMachines {
public:
    explicit ScenarioMachines(int count) : m(count) {
        static int serial = 0;
        root_ = fs::temp_directory_path() /
                ("scenario_transfer_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
        fs::create_directories(root_ / "install");
        saved_ = GetFrameState().folders;
        GetFrameState().folders.installFolder = (root_ / "install").string();
        for (int i = 0; i < count; ++i) GiveFolder(m[i], i);
    }
    ~ScenarioMachines() {
        GetFrameState().folders = saved_;
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void GiveFolder(TestMachine& machine, int i) {
        const fs::path user = root_ / ("user" + std::to_string(i));
        fs::create_directories(user / "Scenario");
        machine.userRoot = user.string();
    }
    fs::path MapFile(int i) const {
        return root_ / ("user" + std::to_string(i)) / "Scenario" / (std::string(MapName) + ".SCN");
    }
    // Every file under the machines' folders, and "/tmp/x.SCN" if present.
    std::vector<fs::path> Files() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::recursive_directory_iterator(root_)) {
            if (e.is_regular_file()) out.push_back(e.path());
        }
        return out;
    }
    // The host proposes the map from its list.
    void Propose() {
        m.On(0, [] {
            FillScenarioList();
            const uint16_t row = GetScenarioList().FindTitle(MapName);
            ASSERT_NE(row, 0xFFFF);
            ProposeScenarioRow(row);
        });
        m.Settle();
    }

    SetupMachines m;

private:
    fs::path root_;
    UserFolderState saved_;
};

TEST(ScenarioTransfer, AMissingMapIsSentAndAnotherVersionIsAskedAboutBeforeItIsReplaced) {
    ScenarioMachines t(3);
    const std::vector<uint8_t> hosts = ScenarioBytes(0x1234);
    const std::vector<uint8_t> other = ScenarioBytes(0x9999);
    WriteAll(t.MapFile(0), hosts);
    WriteAll(t.MapFile(2), other);
    t.m.On(0, [] { GetGameSetupState().transfer.served = {1, 1, 1, 0, 0, 0, 0, 0}; });

    t.Propose();
    const GameSetupState& host = t.m.Setup(0);
    EXPECT_EQ(host.transfer.has[1], 0);
    EXPECT_EQ(host.transfer.has[2], 0);
    EXPECT_EQ(host.transfer.proceedArmed, 1);
    EXPECT_EQ(host.scenarioMissing, 1);

    // The host goes on without agreement: Brin lacks the map, Cora holds another version.
    t.m.On(0, [] {
        InterfaceEvent proceed = Click(scenarioctl::Proceed);
        EXPECT_EQ(ScenarioChoicePageEvent(&proceed), 1);
    });
    t.m.Settle();
    EXPECT_EQ(t.m.Setup(1).transfer.saved.identifier, 0x1234);
    EXPECT_EQ(t.m.Setup(2).transfer.saved.identifier, 0x1234);
    EXPECT_EQ(t.m.Setup(2).transfer.loaded, 0);
    EXPECT_FALSE(fs::exists(t.MapFile(1)));
    EXPECT_EQ(ReadAll(t.MapFile(2)), other);  // asked, not replaced
    EXPECT_EQ(host.transfer.loaded, 0);       // waits for their answers

    t.m.On(1, [] { FetchChosenScenario(); });
    t.m.On(2, [] { FetchChosenScenario(); });
    t.m.Settle(200);
    EXPECT_EQ(ReadAll(t.MapFile(1)), hosts);
    EXPECT_EQ(ReadAll(t.MapFile(2)), hosts);
    for (int i = 0; i < 3; ++i) {
        const GameSetupState& s = t.m.Setup(i);
        EXPECT_EQ(s.transfer.loaded, 1) << i;
        EXPECT_EQ(s.transfer.downloadPending, 0) << i;
        EXPECT_EQ(s.scenarioChecksum, 0x1234) << i;
        EXPECT_EQ(s.scenarioFile, MapName) << i;
        EXPECT_EQ(s.playerCount, samplescenario::DefaultScenario().players) << i;
        EXPECT_EQ(s.pageEnabled, 1) << i;
    }
}

TEST(ScenarioTransfer, ALateJoinerTakesTheSnapshotAndFetchesTheMapItLacks) {
    ScenarioMachines t(2);
    const std::vector<uint8_t> hosts = ScenarioBytes(0x4242);
    WriteAll(t.MapFile(0), hosts);
    WriteAll(t.MapFile(1), hosts);
    t.m.On(0, [] { GetGameSetupState().transfer.served[1] = 1; });
    t.Propose();
    ASSERT_EQ(t.m.Setup(0).transfer.loaded, 1);

    // Cora joins the session now and asks to be admitted.
    TestMachine& cora = t.m.net.AddMachine();
    t.GiveFolder(cora, 2);
    ASSERT_TRUE(t.m.net.Join(cora, "Cora"));
    t.m.On(2, [] {
        ResetGameSetup();
        GameSetupState& s = GetGameSetupState();
        s.setupOpen = 1;
        s.awaitingAdmission = 1;
        s.localPlayerName = "Cora";
        tess::bytes::ByteWriter w;
        w.I16(static_cast<int16_t>(RefreshLocalSessionSlot()));
        SendSetupToAll(SetupJoinRequest, w.Take(), true);
    });
    t.m.Settle();
    const GameSetupState& joiner = t.m.Setup(2);
    EXPECT_EQ(joiner.joinPhase, 4);
    EXPECT_EQ(joiner.inSync, 0);  // the map is missing: window 284 asks
    EXPECT_EQ(joiner.transfer.saved.identifier, 0x4242);
    EXPECT_EQ(t.m.Setup(0).transfer.served[2], 1);
    EXPECT_EQ(t.m.Setup(0).pageEnabled, 0);  // busy while the joiner is not in step

    t.m.On(2, [] { FetchChosenScenario(); });
    t.m.Settle(200);
    EXPECT_EQ(ReadAll(t.MapFile(2)), hosts);
    EXPECT_EQ(joiner.inSync, 1);
    EXPECT_EQ(joiner.transfer.loaded, 1);
    EXPECT_EQ(joiner.scenarioChecksum, 0x4242);
    EXPECT_EQ(t.m.Setup(0).busyCount, 0);
    EXPECT_EQ(t.m.Setup(0).pageEnabled, 1);
}

TEST(ScenarioTransfer, APlayerWhoJoinsWhileTheMapIsAgreedIsLetInOnceItIsLoaded) {
    ScenarioMachines t(2);
    const std::vector<uint8_t> hosts = ScenarioBytes(0x5151);
    WriteAll(t.MapFile(0), hosts);
    t.m.On(0, [] { GetGameSetupState().transfer.served = {1, 1, 0, 0, 0, 0, 0, 0}; });
    t.Propose();
    // Brin lacks the map; the host goes on and waits for Brin's copy with its page held.
    t.m.On(0, [] {
        InterfaceEvent proceed = Click(scenarioctl::Proceed);
        EXPECT_EQ(ScenarioChoicePageEvent(&proceed), 1);
    });
    t.m.Settle();
    ASSERT_EQ(t.m.Setup(0).transfer.loaded, 0);
    ASSERT_EQ(t.m.Setup(0).pageEnabled, 0);

    TestMachine& cora = t.m.net.AddMachine();
    t.GiveFolder(cora, 2);
    WriteAll(t.MapFile(2), hosts);
    ASSERT_TRUE(t.m.net.Join(cora, "Cora"));
    t.m.On(2, [] {
        ResetGameSetup();
        GameSetupState& s = GetGameSetupState();
        s.setupOpen = 1;
        s.awaitingAdmission = 1;
        s.localPlayerName = "Cora";
        tess::bytes::ByteWriter w;
        w.I16(static_cast<int16_t>(RefreshLocalSessionSlot()));
        SendSetupToAll(SetupJoinRequest, w.Take(), true);
    });
    t.m.Settle();
    ASSERT_EQ(t.m.Setup(2).admissionWaitShown, 1);
    ASSERT_EQ(t.m.Setup(0).deferredCount, 1);

    t.m.On(1, [] { FetchChosenScenario(); });
    t.m.Settle(200);
    EXPECT_EQ(t.m.Setup(0).transfer.loaded, 1);
    EXPECT_EQ(t.m.Setup(0).deferredCount, 0);
    EXPECT_EQ(t.m.Setup(2).admissionWaitShown, 0);
    EXPECT_EQ(t.m.Setup(2).joinPhase, 4);
    EXPECT_EQ(t.m.Setup(2).scenarioChecksum, 0x5151);
}

TEST(ScenarioTransfer, TitlesThatAreNoPlainFileNameWriteNothing) {
    for (const char* title : {"..\\x", "/tmp/x", "../x"}) {
        SCOPED_TRACE(title);
        const bool tmpBefore = fs::exists("/tmp/x.SCN");
        ScenarioMachines t(2);
        const std::vector<fs::path> before = t.Files();
        ScenarioProposal p;
        p.title = title;
        p.identifier = 7;
        t.m.On(0, [&] { SendSetupToAll(SetupScenarioAgreed, WriteScenarioProposal(p), false); });
        t.m.Settle();
        EXPECT_EQ(t.m.Setup(1).transfer.saved.title, title);  // asked about as missing
        t.m.On(1, [] { FetchChosenScenario(); });
        t.m.Settle();
        // The host's chunks for that title: the joiner writes nothing and leaves the set-up.
        t.m.On(0, [] {
            ScenarioChunkMessage chunk;
            chunk.count = 1;
            chunk.data.assign(100, 0x55);
            chunk.target = 1;
            SendSetupToSessionSlot(1, SetupScenarioChunk, WriteScenarioChunk(chunk));
        });
        t.m.Settle();
        EXPECT_EQ(t.Files(), before);
        EXPECT_EQ(fs::exists("/tmp/x.SCN"), tmpBefore);
        EXPECT_EQ(t.m.Setup(1).setupOpen, 0);
    }
}

TEST(ScenarioTransfer, ChunksOutsideTheirLimitsAreDroppedAndCounted) {
    ScenarioMachines t(3);
    struct Case {
        const char* what;
        uint16_t count, index, valid;
        int16_t target;
    };
    const Case cases[] = {{"no chunks", 0, 0, 10, 1},
                          {"index beyond the count", 2, 2, 10, 1},
                          {"more than 472 valid bytes", 1, 0, 473, 1},
                          {"no session slot", 1, 0, 10, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t dropped = t.m[1].state.drops.malformed;
        t.m.On(0, [&] {
            std::vector<uint8_t> payload = WriteScenarioChunk({1, 0, {}, 1});
            tess::bytes::StoreU16(payload.data(), c.count);
            tess::bytes::StoreU16(payload.data() + 2, c.index);
            tess::bytes::StoreU16(payload.data() + 476, c.valid);
            tess::bytes::StoreU16(payload.data() + 478, static_cast<uint16_t>(c.target));
            SendSetupToSessionSlot(1, SetupScenarioChunk, payload);
        });
        t.m.Settle();
        EXPECT_EQ(t.m[1].state.drops.malformed, dropped + 1);
    }
    // From a joined machine the code is refused whatever it holds.
    const uint64_t refused = t.m.Dropped(0);
    t.m.On(2, [] {
        SendSetupToAll(SetupScenarioChunk, WriteScenarioChunk({1, 0, {1, 2}, 0}), false);
    });
    t.m.Settle();
    EXPECT_EQ(t.m.Dropped(0), refused + 1);
}

TEST(ScenarioTransfer, APlayerWhoLeavesInsteadOfAnsweringIsNotWaitedFor) {
    ScenarioMachines t(3);
    const std::vector<uint8_t> hosts = ScenarioBytes(0x5151);
    WriteAll(t.MapFile(0), hosts);
    WriteAll(t.MapFile(2), hosts);
    t.m.On(0, [] { GetGameSetupState().transfer.served = {1, 1, 1, 0, 0, 0, 0, 0}; });
    t.Propose();
    t.m.On(0, [] {
        InterfaceEvent proceed = Click(scenarioctl::Proceed);
        ScenarioChoicePageEvent(&proceed);
    });
    t.m.Settle();
    ASSERT_EQ(t.m.Setup(0).transfer.loaded, 0);  // Brin has not answered
    t.m.On(1, [&] { t.m[1].Session().CloseNetSession(); });
    t.m.net.PumpUntil([&] { return t.m.Setup(0).transfer.loaded == 1; }, 400);
    for (int i : {0, 2}) {
        EXPECT_EQ(t.m.Setup(i).transfer.loaded, 1) << i;
        EXPECT_EQ(t.m.Setup(i).pageEnabled, 1) << i;
    }
}

TEST(ScenarioTransfer, AMachineAnswersAProposalOnce) {
    ScenarioMachines t(3);
    t.m.On(0, [] {
        ScenarioTransferState& s = GetGameSetupState().transfer;
        s.current.title = MapName;
        const auto answer = [](uint8_t slot, uint8_t has) {
            const uint8_t payload[4] = {slot, 0, has, 0};
            OnScenarioAnswer(NetMessageHeader{}, payload, sizeof payload);
        };
        // Brin's answer twice: the host still waits for the others.
        answer(1, 0);
        answer(1, 0);
        EXPECT_EQ(s.answerCount, 1);
        EXPECT_EQ(s.proceedArmed, 0);
        answer(0, 1);
        answer(2, 1);
        EXPECT_EQ(s.answerCount, 3);
        EXPECT_EQ(s.proceedArmed, 1);  // Brin lacks the map: the host may go on without it
    });
}

TEST(ScenarioTransfer, APlayerWhoLeavesBeforeAnsweringTheProposalIsNotWaitedFor) {
    ScenarioMachines t(3);
    const std::vector<uint8_t> hosts = ScenarioBytes(0x6161);
    WriteAll(t.MapFile(0), hosts);
    WriteAll(t.MapFile(2), hosts);
    t.m.On(0, [] { GetGameSetupState().transfer.served = {1, 1, 1, 0, 0, 0, 0, 0}; });
    // Brin's machine no longer handles anything: the proposal stays unanswered there.
    t.m[1].raw = true;
    t.Propose();
    ASSERT_EQ(t.m.Setup(0).transfer.answerCount, 2);  // the host's and Cora's
    ASSERT_EQ(t.m.Setup(0).transfer.answersDecided, 0);

    t.m.On(1, [&] { t.m[1].Session().CloseNetSession(); });
    t.m.net.PumpUntil([&] { return t.m.Setup(2).transfer.loaded == 1; }, 400);
    for (int i : {0, 2}) {
        EXPECT_EQ(t.m.Setup(i).transfer.loaded, 1) << i;
        EXPECT_EQ(t.m.Setup(i).scenarioChecksum, 0x6161) << i;
    }
    EXPECT_EQ(t.m.Setup(0).transfer.proceedArmed, 0);  // both left hold the map
}

TEST(ScenarioTransfer, AMachineAskingAloneWhileTheFileIsSentIsServedAfterIt) {
    ScenarioMachines t(3);
    const std::vector<uint8_t> hosts = ScenarioBytes(0x7171);
    WriteAll(t.MapFile(0), hosts);
    // Cora has not received the host's snapshot: she takes no part in the agreement and, not
    // in step, asks for the file alone.
    t.m.On(0, [] { GetGameSetupState().transfer.served = {1, 1, 0, 0, 0, 0, 0, 0}; });
    t.Propose();
    t.m.On(0, [] {
        InterfaceEvent proceed = Click(scenarioctl::Proceed);
        ScenarioChoicePageEvent(&proceed);
    });
    t.m.Settle();
    t.m.On(2, [] { GetGameSetupState().inSync = 0; });
    // Both ask before the host handles either: Brin's request starts the sending, and Cora's
    // arrives while the host pumps between chunks.
    t.m.On(1, [] { FetchChosenScenario(); });
    t.m.On(2, [] { FetchChosenScenario(); });
    t.m.Settle(300);
    EXPECT_EQ(ReadAll(t.MapFile(1)), hosts);
    EXPECT_EQ(ReadAll(t.MapFile(2)), hosts);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t.m.Setup(i).transfer.loaded, 1) << i;
    EXPECT_EQ(t.m.Setup(2).transfer.downloadPending, 0);
    EXPECT_EQ(t.m.Setup(0).transfer.directQueued, (std::array<uint8_t, 8>{}));
}

TEST(ScenarioTransfer, AChoiceClearsTheComputerHeroesFlagFieldOnEveryMachine) {
    SetupMachines m(3);
    for (int i = 0; i < 3; ++i) {
        m.On(i, [] {
            for (ComputerHeroSettings& hero : GetComputerHeroSettings()) {
                hero = ComputerHeroSettings{};
                hero.race = 3;
                hero.personalityFile = "Builder.ai";
            }
        });
    }
    ScenarioProposal p;
    p.title = RandomProposalTitle;
    m.On(0, [&] { SendSetupToAll(SetupScenarioAgreed, WriteScenarioProposal(p), true, true); });
    m.Settle();
    for (int i = 0; i < 3; ++i) {
        for (const ComputerHeroSettings& hero : m.Setup(i).computerHeroes) {
            EXPECT_EQ(hero.spare, 0) << i;
            EXPECT_EQ(hero.race, 3) << i;
            // The random map gives its own personality: here, with no content, the default one.
            EXPECT_EQ(hero.personalityFile, "") << i;
        }
    }
}

TEST(ScenarioRecords, ProposalKeepsItsFieldsAndClampsTheTechnologyLimit) {
    ScenarioProposal p;
    p.title = std::string(120, 'T');
    p.technologyLimit = 9;
    p.listRow = 3;
    p.identifier = -5;
    p.gameSpeed = 4;
    p.randomMap = {1, 2, 3, 0, 9};
    const std::vector<uint8_t> bytes = WriteScenarioProposal(p);
    ASSERT_EQ(bytes.size(), ScenarioProposalSize);
    ScenarioProposal back;
    ASSERT_TRUE(ReadScenarioProposal(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.title, std::string(99, 'T'));
    EXPECT_EQ(back.technologyLimit, MaxTechnologyLimit);
    EXPECT_EQ(back.listRow, 3);
    EXPECT_EQ(back.identifier, -5);
    EXPECT_EQ(back.gameSpeed, 4);
    EXPECT_EQ(back.randomMap, p.randomMap);
    EXPECT_FALSE(ReadScenarioProposal(bytes.data(), bytes.size() - 1, back));

    // Chunk counts: one more than the whole chunks, none beyond what 16 bits count.
    const std::pair<uint64_t, uint32_t> counts[] = {
        {0, 1}, {471, 1}, {472, 2}, {944, 3}, {65534ull * 472 + 471, 65535}, {65535ull * 472, 0}};
    for (const auto& [size, count] : counts) EXPECT_EQ(ScenarioChunkCount(size), count) << size;
}

}  // namespace
