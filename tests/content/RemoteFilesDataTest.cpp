/*
 * Follows song lists on their way in and out of the game. ParseCatalogue turns JSON into an
 * ItemList, LoadConfigData picks between the packaged and the downloaded copy, GetConfig reads a
 * CSV table, and the local-song calls keep songlocal.csv in step with localSongList. Most tests
 * feed in a text and compare the resulting paths in order. ParseCatalogue and GetConfig are static
 * and need no services, so the catalogue fixture leaves CreateServices to the tests that use
 * files_, while the local-song fixture calls it every time.
 */
#include <gtest/gtest.h>

#include "common/Base64.h"
#include "content/CSVReader.h"
#include "content/RemoteFilesData.h"
#include "platform/core/Log.h"
#include "support/ContentTestBase.h"
#include "support/MemoryLimit.h"

namespace {
// Keeps the order of the list, so one comparison covers membership, order and the absence of extra
// songs.
std::vector<std::string> Paths(const ItemList& list) {
    std::vector<std::string> out;
    for (const auto& s : list) out.push_back(s->path);
    return out;
}
const char* kTwoSongs =
    R"([{"path":"a.mp3","name":"A","bmp":120,"type":"OPEN"},{"path":"b.mp3","name":"B"}])";
}  // namespace

class CatalogueFilesTest : public ContentTestBase {};

// A repeated path keeps the place of its first record and the contents of its last. Nothing is
// merged: bmp is 0 and not 100.5, because the second record for a.mp3 gives none.
TEST_F(CatalogueFilesTest, CatalogueKeepsFirstPlaceOfRepeatedPathAndDefaults) {
    auto list = RemoteFilesData::ParseCatalogue(R"([
        {"path":"a.mp3","name":"First A","bmp":100.5,"startTime":0.25,"diamonds":30,"type":"LOCK","version":2,"tags":"x","theme":3},
        {"path":"b.mp3","name":"B"},
        {"path":"a.mp3","name":"Second A"}])");
    ASSERT_EQ(Paths(list), (std::vector<std::string>{"a.mp3", "b.mp3"}));
    EXPECT_EQ(list.at(0)->name, "Second A");
    EXPECT_EQ(list.at(0)->bmp, 0);  // the second record replaced the first whole
    auto b = list.Find("b.mp3");
    EXPECT_EQ(b->version, 0);
    EXPECT_EQ(b->type, "");
    EXPECT_EQ(b->tags, "");
}

TEST_F(CatalogueFilesTest, CataloguePathsMustBeFileNames) {
    // 251 bytes plus "y.mp3" make 256, one too many; plus ".mp3" they make 255, the longest name
    // that is kept.
    const std::string longest(251, 'x');
    // Two dots in a row are refused anywhere in a name, not only as a parent directory. The entry
    // with the zero byte is built with its length of 7, since a plain literal would end after the
    // a.
    const std::vector<std::string> bad = {
        "../prefs.db",     "a/b.mp3", "a\\b.mp3", "..", "x..mp3", std::string("a\0b.mp3", 7), "a\nb.mp3", "",
        longest + "y.mp3",  // 256 bytes
    };
    // Built and dumped by the JSON library, which escapes the control characters. The text is
    // therefore valid JSON, and a path is refused for its contents and not for a syntax error.
    nlohmann::json doc = nlohmann::json::array();
    for (const auto& p : bad) doc.push_back({{"path", p}, {"name", "n"}});
    doc.push_back({{"path", longest + ".mp3"}, {"name", "kept"}});  // 255 bytes
    doc.push_back({{"path", "Ünïcødé song.mp3"}, {"name", "kept"}});
    Log::StartCapture();
    auto list = RemoteFilesData::ParseCatalogue(doc.dump());
    EXPECT_EQ(Paths(list), (std::vector<std::string>{longest + ".mp3", "Ünïcødé song.mp3"}));
    EXPECT_NE(Log::Captured().find("RemoteFilesData.ParseCatalogue skipped"), std::string::npos);
}

// A fault in the document as a whole throws: no text, broken syntax, an object instead of an
// array, or an array of things that are not records. A wrong type inside a record costs only that
// record, so c.mp3 survives its two neighbours.
TEST_F(CatalogueFilesTest, MalformedCatalogueThrowsAndMalformedRecordsAreSkipped) {
    for (const char* text : {"", "{", R"({"path":"a.mp3"})", R"([1,2])", "[{\"path\":\"a.mp3\","})
        EXPECT_ANY_THROW(RemoteFilesData::ParseCatalogue(text)) << text;
    auto list = RemoteFilesData::ParseCatalogue(
        R"([{"path":5,"name":"A"},{"path":"b.mp3","name":"B","bmp":"fast"},{"path":"c.mp3","name":"C"}])");
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"c.mp3"}));
}

// Numbers the reader cannot hold, or that give a song that never lands or never ends, cost the
// record like a wrong type does; numbers inside the ranges are kept.
TEST_F(CatalogueFilesTest, NumbersOutOfRangeAreRefusedLikeWrongTypes) {
    // The value is raw JSON text that is pasted in without quotes, which lets a case send true,
    // [3] or a number too large for any C++ type.
    struct Case {
        const char* member;
        const char* value;
        bool kept;
    };
    // The ends of a range belong to it: bmp takes 30 and 300 but not 29.9 or 300.5. For version
    // and theme the 32-bit limits decide, so 2147483647 is kept and 2147483648 is refused.
    const Case cases[] = {
        {"diamonds", "1e20", false},   {"version", "1e20", false},        {"theme", "1e20", false},
        {"diamonds", "-1e20", false},  {"version", "18446744073709551615", false},
        {"theme", "2147483648", false}, {"version", "2147483647", true},   {"theme", "-2147483648", true},
        {"diamonds", "-5", false},     {"diamonds", "1000001", false},    {"diamonds", "250", true},
        {"bmp", "0", false},           {"bmp", "1e-30", false},           {"bmp", "1e30", false},
        {"bmp", "-120", false},        {"bmp", "29.9", false},            {"bmp", "300.5", false},
        {"bmp", "30", true},           {"bmp", "300", true},              {"bmp", "124.5", true},
        {"startTime", "-0.5", false},  {"startTime", "1e30", false},      {"startTime", "600.1", false},
        {"startTime", "0", true},      {"startTime", "599", true},
        // Not numbers at all: the reader alone would take true as 1.
        {"bmp", "true", false},        {"bmp", "false", false},           {"bmp", "\"124\"", false},
        {"diamonds", "true", false},   {"startTime", "true", false},      {"version", "false", false},
        {"theme", "true", false},      {"theme", "[3]", false},           {"diamonds", "{}", false},
    };
    for (const Case& c : cases) {
        // For the case bmp, 30 this gives a first record that ends in "bmp":30. The second record
        // is sound in every round and shows that a refusal does not reach beyond its own record.
        std::string doc = std::string(R"([{"path":"a.mp3","name":"A",")") + c.member + "\":" + c.value +
                          R"(},{"path":"b.mp3","name":"B"}])";
        Log::StartCapture();
        auto list = RemoteFilesData::ParseCatalogue(doc);
        EXPECT_EQ(list.Contains("a.mp3"), c.kept) << c.member << " " << c.value;
        EXPECT_TRUE(list.Contains("b.mp3")) << c.member << " " << c.value;
        if (!c.kept) {
            EXPECT_NE(Log::Captured().find("RemoteFilesData.ParseCatalogue ex:"), std::string::npos);
        }
    }
    // All the numbers at once, each inside its range, to show that they land in the right members.
    auto list = RemoteFilesData::ParseCatalogue(
        R"([{"path":"a.mp3","name":"A","bmp":124.5,"startTime":0.6,"diamonds":250,"version":7.9,"theme":3}])");
    auto a = list.Find("a.mp3");
    ASSERT_TRUE(a);
    EXPECT_FLOAT_EQ(a->bmp, 124.5f);
    EXPECT_FLOAT_EQ(a->startTime, 0.6f);
    EXPECT_EQ(a->diamonds, 250);
    EXPECT_EQ(a->version, 7);  // a fraction is cut as before
    EXPECT_EQ(a->theme, 3);
}

// Within its size cap a catalogue can still hold a million tiny values, each costing a hundred
// times its text once read: the count is bounded while reading.
TEST_F(CatalogueFilesTest, ACatalogueOfCountlessTinyValuesIsRefusedWhileReading) {
    // A million and one empty objects in about 3 MB of text.
    std::string tiny = "[";
    for (int i = 0; i < 1000000; ++i) tiny += "{},";
    tiny += "{}]";
    // The exact type matters: length_error comes from the bound on the count, whereas the empty
    // records alone would give some other result.
    EXPECT_THROW(RemoteFilesData::ParseCatalogue(tiny), std::length_error);
    if (AddressSpaceLimitWorks()) {
        // The throw above would also pass if the whole document were built first and counted
        // afterwards. Under a limit of 64 MiB that would run out of memory, and the handler
        // catches nothing but length_error.
        EXPECT_TRUE(RunsWithinMemory(64u << 20, [&] {
            try {
                RemoteFilesData::ParseCatalogue(tiny);
            } catch (const std::length_error&) {
            }
        }));
    }
    // Ten thousand songs of nine members each are a catalogue.
    nlohmann::json big = nlohmann::json::array();
    // Ten thousand records with nine members each are 90,000 values plus the records themselves.
    // The bound has to let these through and still stop the million above.
    for (int i = 0; i < 10000; ++i)
        big.push_back({{"path", std::to_string(i) + ".mp3"}, {"name", "n"}, {"bmp", 120}, {"startTime", 0.5},
                       {"diamonds", 0}, {"type", "OPEN"}, {"version", 1}, {"tags", ""}, {"theme", 0}});
    EXPECT_EQ(RemoteFilesData::ParseCatalogue(big.dump()).size(), 10000u);
}

TEST_F(CatalogueFilesTest, LoadConfigDataPicksPackagedOrDownloadedCopy) {
    Package("Resources/Sound/songconfig.json", kTwoSongs);
    CreateServices();
    int raised = 0;
    files_->onSongListLoaded.Connect([&] { ++raised; });
    // The downloaded copy is there before the first load, so it is the data version that decides
    // and not whether the file exists.
    ASSERT_TRUE(Files::WriteWhole(data_.File("songconfig.json"), R"([{"path":"c.mp3","name":"C"}])"));

    files_->LoadConfigData();  // data version 4.0 is the package's: the packaged copy
    EXPECT_EQ(Paths(files_->songList), (std::vector<std::string>{"a.mp3", "b.mp3"}));

    Configuration::instance->SetDataVersion("4.1");
    files_->LoadConfigData();
    EXPECT_EQ(Paths(files_->songList), (std::vector<std::string>{"c.mp3"}));
    // One notification for each of the two loads, whichever copy was read.
    EXPECT_EQ(raised, 2);

    // A downloaded copy that is empty, holds no record or is no catalogue: the packaged copy.
    for (const char* broken : {"", "[]", "<html>502 Bad Gateway</html>"}) {
        // A different song is put in the list first. Without it, the songs left over from the
        // round before could pass for a fresh load of the packaged copy.
        files_->ReplaceSongList(RemoteFilesData::ParseCatalogue(R"([{"path":"old.mp3","name":"Old"}])"));
        ASSERT_TRUE(Files::WriteWhole(data_.File("songconfig.json"), broken));
        files_->LoadConfigData();
        EXPECT_EQ(Paths(files_->songList), (std::vector<std::string>{"a.mp3", "b.mp3"})) << broken;
    }
}

TEST_F(CatalogueFilesTest, EmptyCatalogueKeepsTheOldOneAndRaisesNothing) {
    Package("Resources/Sound/songconfig.json", "[]");
    CreateServices();
    // The list is filled before the listener is connected, so whatever is counted comes from
    // LoadConfigData alone. With no song in the packaged copy and no downloaded one, there is
    // nothing left to fall back on.
    files_->ReplaceSongList(RemoteFilesData::ParseCatalogue(kTwoSongs));
    int raised = 0;
    files_->onSongListLoaded.Connect([&] { ++raised; });
    files_->LoadConfigData();
    EXPECT_EQ(files_->songList.size(), 2u);
    EXPECT_EQ(raised, 0);
}

// Columns are found by their headings, whatever their order; blanks around a heading do not
// matter, and unknown headings such as Extra and More are passed over.
TEST_F(CatalogueFilesTest, SongTableReadsColumnsByHeader) {
    auto list = CSVReader::GetConfig(
        "Extra, Name ,Path,BMP,StartTime,Diamonds,Type,MP3 version,More\n"
        "x,Song One,one.mp3,128.5,0.75,30,LOCK,3,y\n"
        "x,Short,short.mp3\n"                        // fewer cells: defaults
        "x,No Path,,120\n"                           // dropped
        ",,nameless.mp3\n"                           // dropped
        "x,Repeat,one.mp3,99\n"                      // repeated path: dropped
        "x,Odd numbers,odd.mp3,fast,-,1.5,OPEN, \n"  // no numbers: 0; empty version left alone
        "x,Last,last.mp3");                          // the last line counts too
    // Here the first row of a repeated path wins, the reverse of ParseCatalogue: one.mp3 keeps its
    // 128.5 and the later 99 is dropped.
    ASSERT_EQ(Paths(list), (std::vector<std::string>{"one.mp3", "short.mp3", "odd.mp3", "last.mp3"}));
    auto one = list.Find("one.mp3");
    EXPECT_EQ(one->name, "Song One");
    EXPECT_FLOAT_EQ(one->bmp, 128.5f);
    EXPECT_FLOAT_EQ(one->startTime, 0.75f);
    EXPECT_EQ(one->diamonds, 30);
    EXPECT_EQ(one->type, "LOCK");
    EXPECT_EQ(one->version, 3);
    auto shortRow = list.Find("short.mp3");
    EXPECT_EQ(shortRow->bmp, 0);
    EXPECT_EQ(shortRow->type, "");
    auto odd = list.Find("odd.mp3");
    EXPECT_EQ(odd->bmp, 0);
    EXPECT_EQ(odd->startTime, 0);
    // The cell holds 1.5, which is not a whole number and so counts as none. The JSON reader
    // differs: there a version of 7.9 is cut to 7.
    EXPECT_EQ(odd->diamonds, 0);
    EXPECT_EQ(odd->version, 0);
    EXPECT_TRUE(CSVReader::GetConfig("").empty());
}

class LocalSongFileTest : public ContentTestBase {
  protected:
    void SetUp() override {
        ContentTestBase::SetUp();
        CreateServices();
    }
    // The fixed arguments show up again in the expected file lines: start time 0.5, no diamonds,
    // OPEN and version 0 give the ending ",0.5,0,OPEN,0".
    static std::shared_ptr<Item> Song(const std::string& path, const std::string& name, float bmp = 120) {
        return std::make_shared<Item>(path, name, bmp, 0.5f, 0, "OPEN", 0);
    }
};

TEST_F(LocalSongFileTest, WritesTheExactFormat) {
    // Even an empty list is written, as the heading line with its line break, and reading that
    // back gives no songs.
    files_->SaveFileLocalSong();
    EXPECT_EQ(DataFile("songlocal.csv"), "Path,Name,BMP,StartTime,Diamonds,Type,MP3 version\n");
    files_->LoadSongLocal();
    EXPECT_TRUE(files_->localSongList.empty());

    ASSERT_TRUE(files_->AddSongLocal(Song("/music/old.mp3", "Old", 90)));
    ASSERT_TRUE(files_->AddSongLocal(Song("/music/Ünï, \"new\".mp3", "Ünï, \"new\"", 128.25f)));
    // The song added last stands first. Path and name are Base64, so the comma and the quotes in
    // them cannot split a row, and the last row ends without a line break.
    EXPECT_EQ(DataFile("songlocal.csv"), "Path,Name,BMP,StartTime,Diamonds,Type,MP3 version\n" +
                                             Base64::Encode("/music/Ünï, \"new\".mp3") + "," +
                                             Base64::Encode("Ünï, \"new\"") + ",128.25,0.5,0,OPEN,0\n" +
                                             Base64::Encode("/music/old.mp3") + "," + Base64::Encode("Old") +
                                             ",90,0.5,0,OPEN,0");

    // Emptied in memory first, so that what is compared below can only have come from the file.
    files_->localSongList.Clear();
    files_->LoadSongLocal();
    ASSERT_EQ(Paths(files_->localSongList),
              (std::vector<std::string>{"/music/Ünï, \"new\".mp3", "/music/old.mp3"}));
    EXPECT_EQ(files_->localSongList.at(0)->name, "Ünï, \"new\"");
    EXPECT_FLOAT_EQ(files_->localSongList.at(0)->bmp, 128.25f);
}

// A listed path makes AddSongLocal return false, and neither the name in the list nor a byte of
// the file changes. The old entry wins, even if the new one has another name.
TEST_F(LocalSongFileTest, AddingAListedPathChangesNothing) {
    ASSERT_TRUE(files_->AddSongLocal(Song("/m/a.mp3", "A")));
    std::string before = DataFile("songlocal.csv");
    EXPECT_FALSE(files_->AddSongLocal(Song("/m/a.mp3", "Other")));
    EXPECT_EQ(files_->localSongList.size(), 1u);
    EXPECT_EQ(files_->localSongList.at(0)->name, "A");
    EXPECT_EQ(DataFile("songlocal.csv"), before);
}

TEST_F(LocalSongFileTest, RemoveRewritesTheFile) {
    files_->AddSongLocal(Song("/m/a.mp3", "A"));
    files_->AddSongLocal(Song("/m/b.mp3", "B"));
    files_->RemoveSongLocal("/m/a.mp3");
    // Clearing and loading again proves that the removal reached the file and not just the list in
    // memory.
    files_->localSongList.Clear();
    files_->LoadSongLocal();
    EXPECT_EQ(Paths(files_->localSongList), (std::vector<std::string>{"/m/b.mp3"}));
}

TEST_F(LocalSongFileTest, ReadsOddLinesAsTheFormatSays) {
    std::string p = Base64::Encode("/m/slow.mp3"), n = Base64::Encode("Slow");
    // Path and name are decoded separately. Without a readable path the row is dropped, but a name
    // that is not Base64 is taken as it stands, so half.mp3 is listed under its raw name.
    ASSERT_TRUE(Files::WriteWhole(data_.File("songlocal.csv"),
                                  "Path,Name,BMP,StartTime,Diamonds,Type,MP3 version\n" +
                                      // tempo below 50 becomes 100, the type is always OPEN
                                      p + "," + n + ",30,0.1,5,LOCK,0\n" +
                                      // a plain-text line is skipped
                                      "/m/plain.mp3,Plain,120,0,0,OPEN,0\n" +
                                      // the path decodes, the name does not
                                      Base64::Encode("/m/half.mp3") + ",not base64!,120,0,0,OPEN,0"));
    Log::StartCapture();
    files_->LoadSongLocal();
    ASSERT_EQ(Paths(files_->localSongList), (std::vector<std::string>{"/m/slow.mp3", "/m/half.mp3"}));
    EXPECT_FLOAT_EQ(files_->localSongList.at(0)->bmp, 100);
    EXPECT_EQ(files_->localSongList.at(0)->type, "OPEN");
    EXPECT_EQ(files_->localSongList.at(1)->name, "not base64!");
    std::string log = Log::Captured();
    // Two rows have parts that do not decode, yet the player is told once per load: the second
    // search starts just behind the first hit and must find nothing.
    std::size_t first = log.find("Util.ShowMessage");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("Util.ShowMessage", first + 1), std::string::npos);  // one message
}
