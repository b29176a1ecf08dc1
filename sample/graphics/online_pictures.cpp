#include "sample/graphics/online_pictures.h"

#include "sample/graphics/catalogue_writer.h"

void AddOnlinePictures(CatalogueWriter& writer) {
    // A dark panel with a gold double frame; the status line is written across its middle.
    RgbImage box(500, 75, 0);
    box.Gradient(0, 0, 500, 75, 0x2A3A5A, 0x101828);
    box.Frame(0, 0, 500, 75, 0xC8A050);
    box.Frame(3, 3, 494, 69, 0x806030);
    PictureRecord r;
    r.label = "Online status box";
    r.archiveName = SamplePictureArchive;
    r.fileName = "Online0032.BMP";
    r.width = box.width;
    r.height = box.height;
    r.releasePriority = 2;
    r.purgeable = 1;
    writer.SetPictureFile(OnlineStatusBoxPicture, r, EncodeBmp16(box));
}
