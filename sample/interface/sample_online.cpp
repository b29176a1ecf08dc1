// The online screens of the sample: the status window and the online text file.
#include <string>

#include "sample/interface/sample_interface.h"

namespace {

// Record number that ties the picture defined in AddSampleOnlineWindows to its place in window 17.
// Both uses must keep the same number, since a control entry names its definition only by number.
constexpr int32_t StatusBoxPaint = 21020;
// Window 17 places this control by number, but AddSampleOnlineWindows does not define it, so the
// interface file has to get its definition elsewhere.
constexpr int32_t HotArea = 246;
constexpr int32_t BodyFont = 1;
constexpr int32_t SmallFont = 2;
constexpr int32_t CheckBoxPicture = 619;
// The positions in windows 3, 4 and 18 are worked out against this size. The login title starts at
// x 20 and is 322 wide, so it ends at 342 and leaves 20 on the right as well. A 300 wide mode
// button at x 31 ends at 331, which centres it. A new frame size means moving these controls too.
constexpr int32_t WindowFrame = 21565;  // the small windows' frame, 362 x 254
// Text group of the login window. The definitions pick their text by its position in the group,
// counted from 0.
constexpr int32_t OnlineGroup = 297;
// Text group of the mode choice, window 18. It has its own "Back" text, apart from the one in the
// login group.
constexpr int32_t ModeGroup = 298;
constexpr int32_t TitleLabel = 12190;
constexpr int32_t NameLabel = 12191;
constexpr int32_t PasswordLabel = 12192;

// The online text file: status lines, the message box's texts and the service's error texts.
constexpr const char* OnlineTexts =
    "/ Texts of the online screens. [ORV_nnn] are the numbered texts.\n"
    "/ Status lines of a connection attempt.\n"
    "[ORV_000] Reading the service settings...\n"
    "[ORV_001] Starting the online service...\n"
    "[ORV_002] Looking for a router...\n"
    "[ORV_003] Sending the login...\n"
    "[ORV_004] Joining the wait module...\n"
    "[ORV_005] Connecting to the wait module...\n"
    "[ORV_006] Logging in to the wait module...\n"
    "[ORV_007] Preparing the lobby connection...\n"
    "[ORV_008] Connecting to the lobby servers...\n"
    "[ORV_009] Asking for the player information...\n"
    "[ORV_010] Connecting to the chat server...\n"
    "[ORV_011] Joining the lobby...\n"
    "[ORV_012] The online service reported a problem.\n"
    "[ORV_013] Creating the account...\n"
    "[ORV_014] Fetching the online heroes...\n"
    "[ORV_015] Connected to the online service. Click to leave.\n"
    "[ORV_016] Online service\n"
    "[ORV_040] Looking for the host's game... Click to cancel.\n"
    "/ The game room's notices.\n"
    "[ORVROOM_LEFT] %s has left the game.\n"
    "[ORVROOM_NEWHOST] The host has left: you now host this game. Wait for players, or Leave.\n"
    "/ Lobby service errors (code - 401).\n"
    "[ORV_099] The lobby service failed.\n"
    "[ORV_100] The lobby is full.\n"
    "[ORV_101] The game does not exist any more.\n"
    "[ORV_115] The password of the game is wrong.\n"
    "[ORV_138] The game has already started.\n"
    "/ Login errors 1 to 13 and 50.\n"
    "[ORV_150] Unknown player name.\n"
    "[ORV_151] The game version is out of date.\n"
    "[ORV_152] This player is already logged in.\n"
    "[ORV_153] The account is locked.\n"
    "[ORV_154] Wrong name or password.\n"
    "[ORV_155] The name is already taken.\n"
    "[ORV_156] The name is not allowed.\n"
    "[ORV_157] The password is not allowed.\n"
    "[ORV_158] The service is full, try again later.\n"
    "[ORV_159] The service is closed for maintenance.\n"
    "[ORV_160] The account has expired.\n"
    "[ORV_161] The request was refused.\n"
    "[ORV_162] The service did not answer.\n"
    "[ORV_163] The account is banned.\n"
    "/ Messages of the online message box.\n"
    "[ORV_200] Could not connect to the online service.\n"
    "[ORV_201] No router of the online service could be reached.\n"
    "[ORV_202] The online client could not be created.\n"
    "[ORV_203] The chat client could not be created.\n"
    "[ORV_204] The login could not be sent.\n"
    "[ORV_205] The two passwords differ. Please type the same password twice.\n"
    "[ORV_206] The request for the new account could not be sent.\n"
    "[ORV_207] The wait module login could not be sent.\n"
    "[ORV_208] The lobby servers could not be reached.\n"
    "[ORV_209] The player information could not be asked.\n"
    "[ORV_210] The chat server could not be reached.\n"
    "[ORV_211] The lobby could not be joined.\n"
    "[ORV_212] The lobby list could not be read.\n"
    "[ORV_213] The change of the account details could not be sent.\n"
    "[ORV_214] The game could not be created.\n"
    "[ORV_215] The game could not be joined.\n"
    "[ORV_216] The game could not be started.\n"
    "[ORV_217] The game is full.\n"
    "[ORV_218] The chat server did not answer.\n"
    "[ORV_219] The product lobby was not found.\n"
    "[ORV_220] The chat registration failed.\n"
    "[ORV_221] The chat channel could not be joined.\n"
    "[ORV_222] The network could not be started for the download.\n"
    "[ORV_223] The service settings could not be downloaded.\n"
    "[ORV_225] The online heroes could not be read.\n"
    "[ORV_226] The connection to the online service was lost.\n"
    "[ORV_227] The online heroes could not be stored.\n"
    "/ Failures of the local network connection (the connection screen's LAN choices).\n"
    "[ORV_228] Could not open the local network connection (TCP/IP).\n"
    "[ORV_229] Could not join the game on the local network.\n";

}  // namespace

// Adds windows 17, 3, 4 and 18 to the file. Sizes, fonts and texts come from the definitions,
// while each window's control list gives a definition number, a copy number and a position. The
// lists are assigned, not appended, so whatever controls these windows held before are replaced.
void AddSampleOnlineWindows(rsf::File& f) {
    // The box measures 800 x 600 and window 17 puts it at 0, 0, the same corner as the hot area
    // listed after it.
    rsf::DefineOnce(f, rsf::Picture(StatusBoxPaint, 25, 800, 600));
    // 17: the status window, a drawn box over a hot area that takes every click.
    f.windows[17].controls = {{StatusBoxPaint, 0, 0, 0, 0}, {HotArea, 0, 0, 0, 1}};
    // The chained assignment sets all three flags to 1. Windows 3 and 4 below set only keyEvents.
    f.windows[17].moveEvents = f.windows[17].timerEvents = f.windows[17].keyEvents = 1;

    // The order of these texts is fixed by the definitions below: 0 is the title, 1 and 2 the
    // entry labels, 3 the check box, 4 to 6 the buttons. A text inserted in the middle would shift
    // the later ones onto the wrong controls, so add new ones at the end.
    rsf::FillEmptyTexts(f, OnlineGroup,
                        {"Log in to the online service", "Name", "Password",
                         "Remember the password", "Log in", "New account", "Back"});
    // The title comes last here, at position 3, and label 12194 asks for it there. Positions 0 to
    // 2 belong to buttons 25, 26 and 7.
    rsf::FillEmptyTexts(
        f, ModeGroup,
        {"Secure: online heroes", "Open: your own heroes", "Back", "Choose how to play online"});
    // One definition can serve several places. Entry 3024 stands in the login window as copy 0 for
    // the name and copy 1 for the password, and label 12043 gives the message box its three lines
    // as copies 0 to 2. A change of size or font here therefore reaches all of those copies.
    // Labels 12055 and 12043 pass -1 where the others name a text group, so they take no text from
    // the two groups above. Button 1 uses text 0 of group 0, which is not filled here.
    const rsf::Definition defs[] = {
        rsf::Label(TitleLabel, 322, 24, OnlineGroup, 0, BodyFont),
        rsf::Label(NameLabel, 90, 20, OnlineGroup, 1, SmallFont),
        rsf::Label(PasswordLabel, 90, 20, OnlineGroup, 2, SmallFont),
        rsf::Label(12194, 322, 24, ModeGroup, 3, BodyFont),
        // An entry takes only what it can show: in the small font an e-mail address fits.
        rsf::TextEntry(3024, 6, 220, 24, 63, SmallFont, false, 0, 0, 0, false,
                       rsf::Rgb(20, 20, 30)),
        rsf::Button(360, 1, 260, 20, CheckBoxPicture, OnlineGroup, 3, 0, 0, SmallFont),
        rsf::Button(6, 4, 120, 24, 0, OnlineGroup, 4, 0, 0, BodyFont),
        rsf::Button(16, 4, 140, 24, 0, OnlineGroup, 5, 0, 0, BodyFont),
        rsf::Button(25, 4, 300, 24, 0, ModeGroup, 0, 0, 0, BodyFont),
        rsf::Button(26, 4, 300, 24, 0, ModeGroup, 1, 0, 0, BodyFont),
        rsf::Button(7, 4, 120, 24, 0, ModeGroup, 2, 27, 0, BodyFont),
        rsf::Label(12055, 322, 24, -1, 0, BodyFont),
        rsf::Label(12043, 280, 18, -1, 0, SmallFont),
        rsf::Button(1, 4, 120, 24, 0, 0, 0, 13),
        rsf::Button(4, 4, 120, 24, 0, OnlineGroup, 6, 27, 0, BodyFont),
    };
    // Each definition goes in separately under its own number. The window lists refer to these
    // numbers, so renumbering one here means changing its control entries as well.
    for (const rsf::Definition& d : defs) rsf::DefineOnce(f, d);
    // 3: the login window.
    f.windows[3].controls = {
        {WindowFrame, 0, 0, 0, 0}, {TitleLabel, 0, 20, 14, 1},    {NameLabel, 0, 20, 54, 1},
        {3024, 0, 120, 50, 1},     {PasswordLabel, 0, 20, 94, 1}, {3024, 1, 120, 90, 1},
        {360, 0, 20, 130, 1},      {16, 0, 111, 170, 1},          {4, 0, 20, 212, 1},
        {6, 0, 222, 212, 1}};
    // Unlike the status window, the login window sets neither moveEvents nor timerEvents here.
    f.windows[3].keyEvents = 1;
    // 4: the online message box: a title, three lines and OK.
    f.windows[4].controls = {{WindowFrame, 0, 0, 0, 0}, {12055, 0, -59, 20, 1},
                             {12043, 0, 41, 80, 1},     {12043, 1, 41, 104, 1},
                             {12043, 2, 41, 128, 1},    {1, 0, 121, 200, 1}};
    f.windows[4].keyEvents = 1;
    // 18: the mode choice.
    f.windows[18].controls = {{WindowFrame, 0, 0, 0, 0},
                              {12194, 0, 20, 20, 1},
                              {25, 0, 31, 80, 1},
                              {26, 0, 31, 120, 1},
                              {7, 0, 121, 200, 1}};
}

// The pointer leads to a string literal that lives as long as the program, so the caller must not
// free it. The literal is one text joined from many pieces, and each piece needs its closing line
// break, or two entries would run together on one line. The numbers in the keys have gaps, such as
// 016 to 040, so an entry is known by its key and not by its place. The ORVROOM_LEFT text holds
// one %s, for a single string.
const char* SampleOnlineTexts() {
    return OnlineTexts;
}
