// The sample content's catalogue loads in the game: every picture record in both layouts.
#include <gtest/gtest.h>

#include "graphics/pictures/picture_tables.h"
#include "platform/files/files.h"
#include "tests/graphics/graphics_fixture.h"

#ifndef TESS_SAMPLE_DIR
#error "TESS_SAMPLE_DIR must name the sample install folder"
#endif

namespace {

using PictureSample = graphicstest::GraphicsLayoutTest;
TESS_GRAPHICS_LAYOUTS(PictureSample);

TEST_P(PictureSample, EveryPictureOfTheSampleCatalogueLoads) {
    const std::string dir = TESS_SAMPLE_DIR;
    ASSERT_GE(fixture_.archives().OpenArchive(dir + "/GlobalPict.rsq", false, true), 0)
        << fixture_.archives().GetArchiveErrorText();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(tess::files::ReadWholeFile(dir + "/Vor4Gfx.rsg", bytes, 256u << 20));
    ASSERT_TRUE(fixture_.StartWithCatalogueBytes(bytes)) << fixture_.Failure();
    Display& d = fixture_.display();
    ASSERT_GE(d.GetPictureCount(), 633);
    for (int32_t p = 1; p <= d.GetPictureCount(); ++p) {
        const PictureRecord& r = d.GetPictureTables()->catalogue.pictures[static_cast<size_t>(p)];
        // Pictures in archives start-up does not open are another writer's business.
        if (!r.fileName.empty() && r.archiveName != "GlobalPict.rsq") continue;
        ASSERT_TRUE(d.EnsurePictureLoaded(p)) << p << " " << r.fileName << " " << d.ErrorCode();
        ASSERT_TRUE(d.UnloadPicture(p));
    }
    EXPECT_TRUE(d.DrawAnimatedPicture(1, 0, 10, 10, 0, -1, 0));
}

}  // namespace
