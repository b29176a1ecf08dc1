#include "sample/scenario/tutorial_scenario.h"

#include "sample/scenario/sample_scenarios.h"

namespace samplescenario {

std::vector<uint8_t> TutorialScenarioFile() {
    SampleScenario tutorial;
    tutorial.name = "Tutorial";
    tutorial.title = "Tutorial";
    tutorial.description = "Learn how to lead a hero and an army.";
    tutorial.width = 64;
    tutorial.height = 64;
    tutorial.players = 2;
    return BuildScenarioFile(tutorial);
}

}  // namespace samplescenario
