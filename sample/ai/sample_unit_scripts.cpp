/*
 * Builds one guard script in memory and saves it below an install folder. GuardScriptFile fills a
 * header and a body with two enabled rules and a default action, and WriteUnitAIScript turns them
 * into bytes. WriteSampleUnitScripts makes the folder first, then writes those bytes as one file.
 */
#include "sample/ai/sample_unit_scripts.h"

#include "ai/scripts/unit_ai_scripts.h"
#include "platform/files/files.h"

namespace sampleai {

std::vector<uint8_t> GuardScriptFile() {
    UnitAIScriptHeader header;
    // Names.cfg gives the name the menus show; the file's own texts are the editor's.
    header.name = "Gate guard";
    header.description = "Guards its post.";
    UnitAIScriptBody body;
    body.leash = 12;
    body.icon = 3;
    UnitAIRule& strike = body.rules[0];
    strike.enabled = 1;
    strike.priority = 100;
    strike.name = "strike near post";
    strike.conditions[0] = UnitAICondition{0, SubjectSelf, 1, 0, 1, 1};
    strike.action = UnitAIAction{1, 5, 0, SubjectSelf};
    // Fills two condition slots where the first rule fills one; slots and rules not set here keep
    // the defaults of UnitAIScriptBody.
    UnitAIRule& answer = body.rules[1];
    answer.enabled = 1;
    answer.priority = 90;
    answer.name = "answer a hit";
    answer.conditions[0] = UnitAICondition{6, SubjectSelf, 0, 0, 1, 1};
    answer.conditions[1] = UnitAICondition{2, SubjectSelf, 1, 0, 1, 1};
    answer.action = UnitAIAction{1, 2, 0, SubjectSelf};
    body.defaultAction = UnitAIAction{1, 9, 0, -1};
    return WriteUnitAIScript(header, body);
}

bool WriteSampleUnitScripts(const std::string& installFolder, std::string& error) {
    const std::string folder = installFolder + "/CustomUnitAI";
    // Either failure returns at once with the path in `error`; on success `error` keeps what the
    // caller had in it.
    if (!tess::files::CreateFolders(folder)) {
        error = "cannot create " + folder;
        return false;
    }
    const std::vector<uint8_t> file = GuardScriptFile();
    const std::string path = folder + "/" + SampleUnitScriptFileName;
    if (!tess::files::WriteFileAtomically(path, file.data(), file.size())) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace sampleai
