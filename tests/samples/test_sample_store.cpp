// The folder of saved samples: safe file names, whole files, no link followed, two programs
// saving at once, a folder that takes no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "samples/sample_store.h"

namespace peltaro {
namespace {

namespace fs = std::filesystem;

// A fresh folder under TMPDIR (the test's own), removed afterwards.
class StoreFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X in place, so the pattern must be a
        // writable string and not the path itself.
        std::string pattern = (fs::temp_directory_path() / "campioni-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Neither level of this folder exists yet; the first Save has to make both.
        folder_ = (root_ / "peltaro_it" / "campioni").string();
    }
    void TearDown() override
    {
        // With an error code remove_all does not throw out of TearDown. It also deletes the files
        // that tests put beside the store, since those lie under root_ too.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    static ControlSample Sample(const std::string& name, const std::string& meanX = "100")
    {
        ControlSample sample;
        sample.Name = name;
        sample.Description = "descrizione di " + name;
        sample.Controls = {meanX, "15", "98", "12", "0.6", "20"};
        return sample;
    }

    // Hidden files and links are named too, and the result is a set because directory order is
    // unspecified. The iterator throws when the folder is missing, so a save has to come first.
    std::set<std::string> FileNames() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    static std::string Text(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path root_;
    std::string folder_;
};

struct FileNameCase {
    std::string name;
    std::string file;
};

class SafeFileName : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(SafeFileName, KeepsLettersAndDigitsOnly)
{
    const std::string file = SampleFileName(GetParam().name);
    EXPECT_EQ(file, GetParam().file);
    EXPECT_EQ(file.find('/'), std::string::npos);
    EXPECT_EQ(file.find(".."), std::string::npos);
    EXPECT_NE(file.front(), '.');
    for (const char ch : file) {
        // The cast lets the UTF-8 bytes of accented letters through: where char is signed they
        // would be negative and fail.
        EXPECT_GE(static_cast<unsigned char>(ch), 32);
    }
}

// A run of other characters becomes one '_' and is dropped at either end, so ../../etc/passwd
// gives etc_passwd; the hyphen in 20-39 is kept. When nothing is left the name is campione. The
// part before .csv is cut at 64 bytes, as the 70 letters show.
INSTANTIATE_TEST_SUITE_P(
    Names, SafeFileName,
    ::testing::Values(FileNameCase{"Adulti 20-39", "Adulti_20-39.csv"},
                      FileNameCase{"../../etc/passwd", "etc_passwd.csv"},
                      FileNameCase{"a/b\\c", "a_b_c.csv"},
                      FileNameCase{"..", "campione.csv"},
                      FileNameCase{".nascosto", "nascosto.csv"},
                      FileNameCase{"\x01\x02\x7f", "campione.csv"},
                      FileNameCase{"Et\u00e0, \"over 65\"", "Et\u00e0_over_65.csv"},
                      FileNameCase{"Citt\u00e0\u00a0\u2013 nord", "Citt\u00e0_nord.csv"},
                      FileNameCase{"bad \xff\xfe utf8", "bad_utf8.csv"},
                      FileNameCase{std::string(70, 'a'), std::string(64, 'a') + ".csv"},
                      // 2-byte letters: the cut never splits one.
                      FileNameCase{"x" + [] {
                                       std::string s;
                                       for (int i = 0; i < 40; ++i) {
                                           s += "\u00e8";
                                       }
                                       return s;
                                   }(),
                                   "x" + [] {
                                       // x and 31 two-byte letters make 1 + 31 * 2 = 63 bytes; a
                                       // 32nd would make 65, past the limit of 64, so it is left
                                       // out whole.
                                       std::string s;
                                       for (int i = 0; i < 31; ++i) {
                                           s += "\u00e8";
                                       }
                                       return s;
                                   }() + ".csv"}));

TEST_F(StoreFolder, SavesListsFindsAndRemoves)
{
    const SampleStore store(folder_);
    EXPECT_TRUE(store.List().samples.empty());  // the folder is made by the first save

    const std::string adults = store.Save(Sample("Adulti"));
    const std::string elderly = store.Save(Sample("Anziani, \"over 65\""));
    EXPECT_EQ(fs::path(adults).filename(), "Adulti.csv");
    EXPECT_EQ(fs::path(elderly).filename(), "Anziani_over_65.csv");

    const SampleStore::Listing listing = store.List();
    ASSERT_EQ(listing.samples.size(), 2U);
    EXPECT_TRUE(listing.damaged.empty());
    EXPECT_EQ(listing.samples[0].sample, Sample("Adulti"));
    EXPECT_EQ(listing.samples[1].sample, Sample("Anziani, \"over 65\""));

    // Find compares the whole name held in the sample, not the file name, so the beginning Anziani
    // alone finds nothing.
    const auto found = store.Find("Anziani, \"over 65\"");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->path, elderly);
    EXPECT_FALSE(store.Find("Anziani").has_value());

    EXPECT_TRUE(store.Remove(adults));
    EXPECT_FALSE(store.Remove(adults));
    EXPECT_EQ(FileNames(), (std::set<std::string>{"Anziani_over_65.csv"}));
}

TEST_F(StoreFolder, SavingTheSameNameReplacesItsFile)
{
    const SampleStore store(folder_);
    const std::string first = store.Save(Sample("Adulti", "100"));
    const std::string second = store.Save(Sample("Adulti", "101"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(FileNames(), (std::set<std::string>{"Adulti.csv"}));
    EXPECT_EQ(store.Find("Adulti")->sample.Controls[0], "101");
}

TEST_F(StoreFolder, NamesThatMakeTheSameFileNameKeepFilesOfTheirOwn)
{
    const SampleStore store(folder_);
    store.Save(Sample("a/b"));
    store.Save(Sample("a_b"));
    store.Save(Sample("a b"));
    // All three names make a_b, so later ones take -2 and -3 in the order of saving. Saving a_b
    // again must reach a_b-2.csv, which only the name inside the file can tell.
    EXPECT_EQ(FileNames(), (std::set<std::string>{"a_b.csv", "a_b-2.csv", "a_b-3.csv"}));
    store.Save(Sample("a_b", "90"));  // replaces its own file only
    EXPECT_EQ(FileNames().size(), 3U);
    EXPECT_EQ(store.Find("a_b")->sample.Controls[0], "90");
    EXPECT_EQ(store.Find("a/b")->sample.Controls[0], "100");
}

TEST_F(StoreFolder, APlantedLinkIsNeitherFollowedNorListed)
{
    const SampleStore store(folder_);
    store.Save(Sample("altro"));
    const fs::path outside = root_ / "bersaglio.txt";
    { std::ofstream(outside) << "non toccare\n"; }
    // The link sits on the very file name that saving Adulti would take first; writing through it
    // would change the file outside the folder.
    fs::create_symlink(outside, fs::path(folder_) / "Adulti.csv");
    // A link to a sample file elsewhere is not one of the store's samples either.
    const fs::path elsewhere = root_ / "fuori.csv";
    { std::ofstream(elsewhere) << ControlSampleFileText(Sample("Fuori")); }
    fs::create_symlink(elsewhere, fs::path(folder_) / "Fuori.csv");

    const std::string path = store.Save(Sample("Adulti"));
    // A name held by a link counts as taken, so the sample moves on to the next number.
    EXPECT_EQ(fs::path(path).filename(), "Adulti-2.csv");
    EXPECT_EQ(Text(outside), "non toccare\n");
    EXPECT_TRUE(fs::is_symlink(fs::path(folder_) / "Adulti.csv"));
    EXPECT_FALSE(store.Find("Fuori").has_value());
    EXPECT_EQ(store.List().samples.size(), 2U);
}

TEST_F(StoreFolder, DamagedFilesAreToldWithNameAndLineAndTheOthersListed)
{
    const SampleStore store(folder_);
    store.Save(Sample("Buono"));
    { std::ofstream(fs::path(folder_) / "rotto.csv") << "name,meanX\nx,1\n"; }
    { std::ofstream(fs::path(folder_) / "note.txt") << "non un campione\n"; }
    // rotto.csv has the right ending but lacks columns, so it is told as damaged at its header;
    // note.txt is in neither list.
    const SampleStore::Listing listing = store.List();
    ASSERT_EQ(listing.samples.size(), 1U);
    EXPECT_EQ(listing.samples[0].sample.Name, "Buono");
    ASSERT_EQ(listing.damaged.size(), 1U);
    EXPECT_EQ(listing.damaged[0].rfind("\u00abrotto.csv\u00bb, riga 1: ", 0), 0U)
        << listing.damaged[0];
}

TEST_F(StoreFolder, TwoStoresSavingAtOnceLeaveWholeFiles)
{
    // Two programs on one folder: each saves its own samples (whose names make the same file
    // names) and, in turn with the other, one sample they share.
    constexpr int kEach = 40;
    // Each thread makes its own store, so the two share only the folder, as two programs would.
    // Gruppo/7 and Gruppo 7 both make the file name Gruppo_7, so the threads compete for a name at
    // each i.
    const auto work = [&](const std::string& separator, const std::string& meanX) {
        const SampleStore store(folder_);
        for (int i = 0; i < kEach; ++i) {
            store.Save(Sample("Gruppo" + separator + std::to_string(i), meanX));
            ControlSample shared = Sample("Comune", meanX);
            shared.Description = std::string(4000, meanX[2]);  // long enough to be caught torn
            store.Save(shared);
        }
    };
    std::thread first(work, "/", "101");
    std::thread second(work, " ", "102");
    // Both threads end before any check, so the folder is at rest and a failed ASSERT cannot leave
    // a running thread behind.
    first.join();
    second.join();

    const SampleStore store(folder_);
    const SampleStore::Listing listing = store.List();
    // front() runs only when the check fails, so it is never called on an empty list.
    EXPECT_TRUE(listing.damaged.empty()) << listing.damaged.front();
    std::set<std::string> names;
    for (const SampleStore::Entry& entry : listing.samples) {
        names.insert(entry.sample.Name);
    }
    // 40 samples from each thread and the shared one make 81. Equal counts of names and of listed
    // files mean no sample has two files.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(2 * kEach + 1));
    EXPECT_EQ(listing.samples.size(), static_cast<std::size_t>(2 * kEach + 1))
        << "a sample saved twice at once left two files";
    const auto shared = store.Find("Comune");
    ASSERT_TRUE(shared.has_value());
    // Either thread may win the last save, but mean and description must come from the same one:
    // 101 goes with 4000 times the digit 1.
    const char digit = shared->sample.Controls[0][2];
    EXPECT_EQ(shared->sample.Description, std::string(4000, digit));
    for (const std::string& name : FileNames()) {
        EXPECT_NE(name.front(), '.') << "temporary file left: " << name;
    }
}

TEST_F(StoreFolder, AFolderThatTakesNoFileGivesTheSystemsReason)
{
    const SampleStore store(folder_);
    store.Save(Sample("Prima"));
    // Root writes anywhere: a file system mounted read-only is what stops it.
    bool mounted = false;
    if (::geteuid() == 0) {
        // The mount covers the folder and hides the sample saved before, so it has to be undone
        // before the last count. Where mounting is refused the test is skipped.
        mounted = ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_RDONLY, "mode=0755") == 0;
        if (!mounted) {
            GTEST_SKIP() << "no read-only folder can be made";
        }
    } else {
        fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    }
    // The reason is checked only after the folder is restored; it stays empty, and the comparison
    // fails, if Save does not throw.
    std::string reason;
    try {
        store.Save(Sample("Seconda"));
    } catch (const SampleStoreError& failure) {
        reason = failure.what();
        EXPECT_EQ(failure.Path(), folder_);
    }
    if (mounted) {
        ::umount2(folder_.c_str(), MNT_DETACH);
        EXPECT_EQ(reason, "Read-only file system");
    } else {
        // TearDown needs the write permission back to delete the content.
        fs::permissions(folder_, fs::perms::owner_all);
        EXPECT_EQ(reason, "Permission denied");
    }
    EXPECT_EQ(store.List().samples.size(), 1U);
}

TEST(SampleFile, AnUnreadableFileThrowsWithItsPath)
{
    const std::string path = (fs::temp_directory_path() / "manca.csv").string();
    try {
        ReadSampleFile(path, '.');
        ADD_FAILURE() << "no failure";
    } catch (const SampleStoreError& failure) {
        EXPECT_EQ(failure.Path(), path);
        // what() gives a C string, so STREQ compares the text and not the pointers.
        EXPECT_STREQ(failure.what(), "No such file or directory");
    }
}

}  // namespace
}  // namespace peltaro
