// The settings file read once and within bounds: damaged, huge or unreadable files are said
// once, set aside, and never again at the next start; a save writes only sound settings.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/base/settingsstore.h"
#include "support/bytes_read.h"
#include "support/temp_dir.h"

namespace {

struct Loaded {
    CommandOptions options;
    std::string message;
    std::string aside;
};

Loaded load(const std::string& path) {
    SettingsStore store;
    store.load(path);
    return {store.options(), store.message(), store.asidePath()};
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

// Lines as the toolkit's file configuration reads them.
TEST(SettingsFile, LinesReadAsTheToolkitReadsThem) {
    struct Case {
        const char* text;
        const char* key;
        const char* value;  // nullptr: no such key
    };
    const Case cases[] = {
        {"[options]\nKdot=1\n", "/options/Kdot", "1"},
        {"[options]\n  kdot  =   1\n", "/options/Kdot", "1"},          // blanks around; names in any case
        {"[OPTIONS] ; note\nKdot=1", "/options/Kdot", "1"},             // a comment after the header, no final LF
        {"[options]\r\nRefSep=a b \r\n", "/options/RefSep", "a b "},    // the value's own blanks kept at its end
        {"[options]\rRefSep=x\r", "/options/RefSep", "x"},
        {"[options]\nSepWordlist=\" ; \"\n", "/options/SepWordlist", " ; "},
        {"[options]\nRefSep=a\\tb\\\\c\\\"d\n", "/options/RefSep", "a\tb\\c\"d"},
        {"[options]\nRefSep=\"a\\\"b\"\n", "/options/RefSep", "a\"b"},
        {"[options]\nRefSep=\"\\n\"\n", "/options/RefSep", "\n"},
        {"[options]\nRefSep=a\\qb\n", "/options/RefSep", "ab"},          // an unknown escape stands for nothing
        {"[options]\nRefSep=\n", "/options/RefSep", ""},
        {"[options]\nRefSep=$HOME\n", "/options/RefSep", "$HOME"},
        {"# comment\n; other\n\n[options]\nContext=7\n", "/options/Context", "7"},
        {"Context=7\n[options]\n", "/options/Context", nullptr},          // above any group: the root's
        {"Context=7\n", "/Context", "7"},
        {"[other]\nContext=7\n", "/options/Context", nullptr},
        {"[options]\nContext=7\n[other]\nContext=8\n[options]\nKdot=1\n", "/options/Context", "7"},
        {"[a/../options]\nContext=7\n", "/options/Context", "7"},
        {"[options]\nRef\\=Sep=x\n", "/options/Ref=Sep", "x"},
        {"\xEF\xBB\xBF[options]\nRefSep=\xE2\x82\xAC\n", "/options/RefSep", "\xE2\x82\xAC"},  // UTF-8, a mark
        {"[options]\nRefSep=\xA4\n", "/options/RefSep", "\xC2\xA4"},                           // Latin-1
    };
    for (const Case& c : cases) {
        SettingsFile f;
        f.parse(c.text);
        std::string value = "unset";
        EXPECT_EQ(c.value != nullptr, f.lookup(c.key, value)) << c.text;
        if (c.value) {
            EXPECT_EQ(c.value, value) << c.text;
        }
        EXPECT_EQ(0, f.damagedLines()) << c.text;
    }
}

TEST(SettingsFile, DamagedLinesAreCountedAndLeftOut) {
    struct Case {
        const char* text;
        int damaged;
        long first;
        const char* context;  // what /options/Context reads, nullptr for none
    };
    const Case cases[] = {
        {"[options]\nContext=5\nBol", 1, 3, "5"},                          // cut short
        {"[options\nContext=5\n", 1, 1, nullptr},                         // the header goes, its group with it
        {"[options]\nContext=5\nContext=6\n", 1, 3, "6"},                 // twice: the later one
        {"[options]\nContext=\"5\"6\"\n", 1, 2, "56"},                    // a quote inside quotes
        {"[options]\nContext=5\\\n", 1, 2, "5"},                          // a lone backslash at the end
        {"[options]\n=5\n", 1, 2, nullptr},                                // no name
        {"[options] junk\nContext=5\n", 1, 1, "5"},                       // the header stays, the junk goes
        {"[..]\nContext=5\n", 1, 1, nullptr},
        {"[options]\nContext=5\n\x01\x02\x03\nKdot\n", 2, 3, "5"},
        {"[\r\xEF\xBB\xBF =1\n[options]\nContext=5\n", 1, 1, "5"},  // U+FEFF first once the damage goes
    };
    for (const Case& c : cases) {
        SettingsFile f;
        f.parse(c.text);
        EXPECT_EQ(c.damaged, f.damagedLines()) << c.text;
        EXPECT_EQ(c.first, f.firstDamagedLine()) << c.text;
        std::string value;
        EXPECT_EQ(c.context != nullptr, f.lookup("/options/Context", value)) << c.text;
        if (c.context) {
            EXPECT_EQ(c.context, value) << c.text;
        }
        // What is written back reads without damage, into the same values.
        SettingsFile again;
        again.parse(f.text());
        EXPECT_EQ(0, again.damagedLines()) << f.text();
        std::string back;
        EXPECT_EQ(c.context != nullptr, again.lookup("/options/Context", back));
        EXPECT_EQ(value, back);
    }
    SettingsFile withNul;
    withNul.parse(std::string("[options]\nRefSep=a\0b\nContext=5\n", 30));
    EXPECT_EQ(1, withNul.damagedLines());
    EXPECT_EQ(2, withNul.firstDamagedLine());
}

// Each kind of damage is said in one message; the next start is quiet and reads the same.
TEST(SettingsStore, ADamagedHugeOrUnreadableFileIsSaidOnceAndSetAside) {
    TempDir dir;
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131 + 7) % 256);
    struct Case {
        const char* name;
        std::string bytes;  // "" with `huge` or `folder`
        bool huge = false;
        bool folder = false;
        long context;       // what the options read
        std::string said;   // the message, after "The settings file <path> "
    };
    const Case cases[] = {
        {"truncated", "[options]\nContext=42\nKdot=1\nBol", false, false, 42,
         "has a damaged line (line 4); it is left out. The file as it was is kept as "},
        {"binary", binary, false, false, 60, "has "},
        {"huge", "", true, false, 60, "is larger than 1 MB: it is set aside as "},
        {"folder", "", false, true, 60, "cannot be read (Is a directory): it is set aside as "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        if (c.huge) ASSERT_FALSE(sparseFile(path, 100ull << 20, "[options]\nContext=9\n").empty());
        else if (c.folder) ASSERT_EQ(0, ::mkdir(path.c_str(), 0700));
        else dir.write(c.name, c.bytes);

        const unsigned long long before = bytesReadByProcess();
        const Loaded first = load(path);
        // Never read whole: at most the bound.
        EXPECT_LE(bytesReadByProcess() - before, SettingsStore::kMaxFileSize + (1u << 16));
        EXPECT_EQ(path + ".damaged", first.aside);
        EXPECT_EQ(0u, first.message.find("The settings file " + path + " " + c.said)) << first.message;
        EXPECT_EQ(c.context, first.options.context);
        if (c.huge || c.folder) {
            EXPECT_FALSE(exists(path));
        } else {
            // The file as it was, kept byte for byte; in its place only sound lines.
            EXPECT_EQ(c.bytes, readFileBytes(first.aside));
            SettingsFile sound;
            sound.parse(readFileBytes(path));
            EXPECT_EQ(0, sound.damagedLines());
        }
        const Loaded second = load(path);
        EXPECT_EQ("", second.message);
        EXPECT_EQ(c.context, second.options.context);
        // A second damaged file does not take the first one's place aside.
        if (!c.folder && !c.huge) {
            dir.write(c.name, "garbage\n");
            EXPECT_EQ(path + ".damaged-2", load(path).aside);
            EXPECT_EQ(c.bytes, readFileBytes(first.aside));
        }
    }
    // A missing file is no damage: the defaults, nothing said, nothing written.
    const Loaded none = load(dir.file("missing"));
    EXPECT_EQ("", none.message);
    EXPECT_EQ(60, none.options.context);
    EXPECT_FALSE(exists(dir.file("missing")));
}

TEST(SettingsStore, ASaveWritesSoundSettingsAndKeepsTheRest) {
    TempDir dir;
    const std::string path = dir.write("settings",
                                       "; the user's note\n[options]\nkdot = 1\nContext=5\n\x01\x02\n"
                                       "[other]\nKey=kept\n");
    SettingsStore store;
    store.load(path);
    ASSERT_NE("", store.message());
    CommandOptions o = store.options();
    EXPECT_TRUE(o.kdot);
    o.context = 33;
    o.refSep = " | ";
    std::string message;
    ASSERT_TRUE(store.save(o, message)) << message;
    // Entries where they were (under the file's own spelling of a name), new ones after the
    // group's last entry, other groups and comments kept, the damaged line gone.
    EXPECT_EQ("; the user's note\n[options]\nkdot = 1\nContext=33\nBold=0\nLet=0\nRepeated=0\nWhole=1\n"
              "RefSep=\" | \"\nLeadingZero=0\nOccFreq=0\nCitRefs=1\nSepWordlist=, \nWordlistWidth=80\n"
              "[other]\nKey=kept\n",
              readFileBytes(path));
    const Loaded back = load(path);
    EXPECT_EQ("", back.message);
    EXPECT_EQ(33, back.options.context);
    EXPECT_EQ(" | ", back.options.refSep);

    // A new file: the group and the twelve keys in the order they are saved.
    SettingsStore fresh;
    fresh.load(dir.file("new"));
    ASSERT_TRUE(fresh.save(CommandOptions(), message));
    EXPECT_EQ("[options]\nKdot=0\nBold=0\nLet=0\nRepeated=0\nWhole=1\nContext=60\nRefSep=,\nLeadingZero=0\n"
              "OccFreq=0\nCitRefs=1\nSepWordlist=, \nWordlistWidth=80\n",
              readFileBytes(dir.file("new")));

    // A file that cannot be written says why.
    SettingsStore nowhere;
    nowhere.load(dir.file("no/such/folder/settings"));
    EXPECT_FALSE(nowhere.save(CommandOptions(), message));
    EXPECT_EQ("Cannot write " + dir.file("no/such/folder/settings") + ": No such file or directory", message);
}

// The system-wide file lies under the user's: read for what the user's lacks, never written.
TEST(SettingsStore, TheSystemFileServesWhatTheUsersLacks) {
    TempDir dir;
    const std::string global = dir.write("global", "[options]\nContext=12\nKdot=1\n\x01\n");
    const std::string user = dir.write("user", "[options]\nContext=30\n");
    SettingsStore store;
    store.load(user, global);
    EXPECT_EQ("", store.message());
    EXPECT_EQ(30, store.options().context);
    EXPECT_TRUE(store.options().kdot);
    EXPECT_EQ("[options]\nContext=12\nKdot=1\n\x01\n", readFileBytes(global));
}
