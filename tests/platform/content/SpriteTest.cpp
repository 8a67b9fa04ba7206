#include "platform/content/Sprite.h"

#include "platform/content/Content.h"
#include "support/EngineFixture.h"
#include "support/PngFixture.h"

namespace curbside::test {
namespace {

/// The start of a PNG file: its signature and header chunk, and no pixels.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    auto be32 = [&](unsigned v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(char((v >> shift) & 0xFF));
    };
    be32(13);
    bytes += "IHDR";
    be32(width);
    be32(height);
    bytes += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
    be32(0);                                          // CRC, not checked
    return bytes;
}

class SpriteTest : public EngineFixture {
  protected:
    std::shared_ptr<Sprite> load(const std::string& path, std::string& error) {
        // A new Content for each call, so that a JSON file rewritten between two loads is read
        // again. The sprite outlives it through the returned pointer.
        Content content(dir_, log_);
        return content.sprite(path, error);
    }
};

TEST_F(SpriteTest, APngTakesItsSizeFromTheFileAndItsSlicingFromTheJsonBesideIt) {
    write("pictures/Coin.png", pngOf(96, 80, 200, 150, 40));
    write("pictures/Panel.png", pngOf(80, 72, 255, 255, 255, 128));
    write("pictures/Panel.json", R"({"border": [36, 30, 34, 32], "pixelsPerUnit": 2})");
    std::string error;
    auto coin = load("pictures/Coin", error);
    ASSERT_TRUE(coin) << error;
    EXPECT_EQ(coin->width(), 96);
    EXPECT_EQ(coin->height(), 80);
    EXPECT_FALSE(coin->border().any()) << "a PNG alone is stretched as a whole";
    EXPECT_EQ(coin->pixelsPerUnit(), 1);
    // Decoded as it loads: RGBA rows from the top, for the renderer to upload as they are.
    ASSERT_TRUE(coin->picture());
    const Picture& pixels = *coin->picture();
    EXPECT_EQ(pixels.width, 96);
    EXPECT_EQ(pixels.height, 80);
    ASSERT_EQ(pixels.rgba.size(), 96u * 80u * 4u);
    EXPECT_EQ((std::vector<int>(pixels.rgba.begin(), pixels.rgba.begin() + 4)),
              (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ((std::vector<int>(pixels.rgba.end() - 4, pixels.rgba.end())),
              (std::vector<int>{200, 150, 40, 255}));

    auto panel = load("pictures/Panel", error);
    ASSERT_TRUE(panel) << error;
    EXPECT_EQ(panel->width(), 80);
    const Sprite::Border& b = panel->border();
    EXPECT_EQ((std::vector<int>{b.left, b.top, b.right, b.bottom}),
              (std::vector<int>{36, 30, 34, 32}));
    EXPECT_EQ(panel->pixelsPerUnit(), 2);
}

struct BadSlicing {
    const char* what;
    const char* json;
    const char* message;
};

TEST_F(SpriteTest, MalformedSlicingIsRefusedNamingTheFileAndField) {
    const BadSlicing cases[] = {
        {"border of three numbers", R"({"border": [8, 8, 8]})",
         R"(content/pictures/Panel.json: field "border": expected 4 whole numbers of pixels (left, top, right, bottom), got [8,8,8])"},
        {"negative border", R"({"border": [8, -1, 8, 8]})",
         R"(content/pictures/Panel.json: field "border": expected 4 whole numbers of pixels (left, top, right, bottom), got [8,-1,8,8])"},
        {"corners wider than the picture", R"({"border": [40, 8, 41, 8]})",
         R"(content/pictures/Panel.json: field "border": [40,8,41,8] does not fit the 80 x 72 picture)"},
        {"no pixels per unit", R"({"border": [8, 8, 8, 8], "pixelsPerUnit": 0})",
         R"(content/pictures/Panel.json: field "pixelsPerUnit": expected a number above 0 (at most 64), got 0)"},
        {"a card's field beside a PNG", R"({"caption": "Panel"})",
         R"(content/pictures/Panel.json: unknown field "caption" (a PNG picture's JSON gives only "border" and "pixelsPerUnit"))"},
    };
    write("pictures/Panel.png", pngOf(80, 72, 255, 255, 255));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("pictures/Panel.json", c.json);
        std::string error;
        EXPECT_FALSE(load("pictures/Panel", error));
        EXPECT_EQ(error, c.message);
    }
}

// A picture is decoded when it loads, so that a damaged one is refused then, naming its file,
// and not drawn as nothing later; its chunks are checked whole and against their checksums
// first, as the pixel decoder draws a changed byte as changed pixels without a word.
TEST_F(SpriteTest, APngThatDoesNotDecodeIsRefusedNamingItsFile) {
    const std::string whole = pngOf(16, 16, 10, 20, 30);
    std::string changed = whole;
    changed[44] ^= 2;  // a bit of the compressed pixels, which still decode
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"not a PNG", "GIF89a", "content/pictures/Bad.png: not a PNG picture"},
        {"a header without pixels", pngHeader(16, 16),
         "content/pictures/Bad.png: a damaged PNG picture"},
        {"cut short", whole.substr(0, whole.size() / 2),
         "content/pictures/Bad.png: a damaged PNG picture: cut short (its IDAT chunk at byte 33 "
         "runs past the file's " +
             std::to_string(whole.size() / 2) + " bytes)"},
        {"cut where a chunk ends", whole.substr(0, whole.size() - 12),
         "content/pictures/Bad.png: a damaged PNG picture: cut short (no IEND chunk closes its " +
             std::to_string(whole.size() - 12) + " bytes)"},
        {"a changed byte", changed,
         "content/pictures/Bad.png: a damaged PNG picture: its IDAT chunk at byte 33 fails its "
         "checksum"},
        {"too large to decode", pngHeader(9000, 16),
         "content/pictures/Bad.png: 9000 x 16 pixels, a picture has 1 to 8192 a side"},
        {"no pixels at all", pngHeader(0, 16),
         "content/pictures/Bad.png: 0 x 16 pixels, a picture has 1 to 8192 a side"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("pictures/Bad.png", c.bytes);
        std::string error;
        EXPECT_FALSE(load("pictures/Bad", error));
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << error;
    }
}

// A PNG's header gives its sizes as 32-bit unsigned numbers: an absurd one (a damaged or hostile
// file) is refused naming the picture before anything is sized by it, never read as a negative
// number nor blamed on the slicing beside it. A card's size keeps the same limits.
TEST_F(SpriteTest, AnAbsurdSizeIsRefusedNamingThePicture) {
    write("pictures/Panel.json", R"({"border": [8, 8, 8, 8], "pixelsPerUnit": 2})");
    struct Case {
        const char* what;
        std::string file, bytes;
        std::string message;
    };
    const std::string limit = ": a picture has 1 to 8192 pixels a side";
    const Case cases[] = {
        {"2G a side", "pictures/Panel.png", pngHeader(0x7FFFFFFF, 0x7FFFFFFF),
         "content/pictures/Panel.png: 2147483647 x 2147483647 pixels, a picture has 1 to 8192 a "
         "side"},
        {"past the largest signed number", "pictures/Panel.png", pngHeader(0x80000000u, 16),
         "content/pictures/Panel.png: 2147483648 x 16 pixels, a picture has 1 to 8192 a side"},
        {"the largest the header holds", "pictures/Panel.png", pngHeader(0xFFFFFFFFu, 0xFFFFFFFFu),
         "content/pictures/Panel.png: 4294967295 x 4294967295 pixels, a picture has 1 to 8192 a "
         "side"},
        {"a card of 2G", "pictures/Card.json", R"({"size": [2147483648, 64]})",
         "content/pictures/Card.json: field \"size\": [2147483648,64]" + limit},
        {"a card past 64 bits", "pictures/Card.json", R"({"size": [64, 18446744073709551615]})",
         "content/pictures/Card.json: field \"size\": [64,18446744073709551615]" + limit},
        {"a card of no pixels", "pictures/Card.json", R"({"size": [0, 64]})",
         "content/pictures/Card.json: field \"size\": [0,64]" + limit},
        {"a card turned inside out", "pictures/Card.json", R"({"size": [64, -64]})",
         "content/pictures/Card.json: field \"size\": [64,-64]" + limit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.file, c.bytes);
        std::string error;
        const std::string path = c.file.substr(0, c.file.rfind('.'));
        EXPECT_FALSE(load(path, error));
        EXPECT_EQ(error, c.message);
    }
}

// A picture made by the art generator is a PNG with its slicing beside it; once the PNG is
// gone, the slicing alone must not pass for a flat card.
TEST_F(SpriteTest, SlicingWithoutItsPngIsRefusedNamingBothFiles) {
    // The values are well formed, so the refusal rests on the missing PNG alone.
    write("pictures/Panel.json", R"({"border": [8, 8, 8, 8], "pixelsPerUnit": 2})");
    std::string error;
    EXPECT_FALSE(load("pictures/Panel", error));
    EXPECT_EQ(error,
              "content/pictures/Panel.json: gives the slicing of a PNG picture, but "
              "content/pictures/Panel.png is missing");
}

}  // namespace
}  // namespace curbside::test
