// The saved control samples: one file per sample in a folder of their own (the window program
// uses the user's data folder, ~/.local/share/peltaro_it/campioni/). A sample's file name comes
// from its name, made safe; the name itself is kept inside the file, so two names that make the
// same file name both keep their own file.
//
// Every file is written whole: the text goes into a new file in the same folder, is synced to
// disk, and only then takes its place, by a rename over the sample's old file or by a link that
// fails when another program has just made a file of that name. A symbolic link planted in the
// folder is never followed: it is neither read as a sample nor written through. Two programs
// saving at the same time therefore leave whole files, each sample in a file of its own. (The
// program's whole-file writer, ReplaceWholeFile, writes through a link to the file it names, as
// an editor does for a file the user chose; in this folder a link is never the user's choice.)
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "samples/control_sample.h"

namespace peltaro {

// A failure of the file system; what() is the system's text ("Permission denied") and Path() the
// file or folder concerned.
class SampleStoreError : public std::runtime_error {
public:
    SampleStoreError(const std::string& reason, std::string path)
        : std::runtime_error(reason), path_(std::move(path))
    {
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The file name (without the folder) that a sample named `name` is first offered: letters (any
// UTF-8 letter is kept), digits, '-' and '_' stay; spaces and every other character become '_'
// (so no path separator, no "..", no control character, no leading dot); runs of '_' shrink to
// one; at most 64 bytes, cut at a whole character; "campione" for a name that leaves nothing;
// then ".csv".
std::string SampleFileName(const std::string& name);

// Reads a sample file. Throws SampleStoreError when it cannot be read; a damaged file gives the
// reading's fault.
SampleReading ReadSampleFile(const std::string& path, char decimalSeparator);

class SampleStore {
public:
    // The store in `folder`, which Save makes when it is missing. `decimalSeparator` is the one
    // the refusals of damaged files quote values with.
    explicit SampleStore(std::string folder, char decimalSeparator = '.');

    const std::string& Folder() const { return folder_; }

    struct Entry {
        std::string path;
        ControlSample sample;
    };
    struct Listing {
        std::vector<Entry> samples;        // sorted by name
        std::vector<std::string> damaged;  // a message for each file that could not be read
    };
    // Every sample file of the folder (*.csv, regular files only). A folder that does not exist
    // yet holds no sample; one that cannot be read throws SampleStoreError.
    Listing List() const;

    // The saved sample called `name`, if any.
    std::optional<Entry> Find(const std::string& name) const;

    // Saves the sample (which must pass CheckControlSample) in place of the saved one of the same
    // name, or in a new file; gives the file's path. Throws SampleStoreError.
    std::string Save(const ControlSample& sample) const;

    // Removes the sample's file; false when it was already gone. Throws SampleStoreError for
    // any other failure.
    bool Remove(const std::string& path) const;

private:
    std::string folder_;
    char decimalSeparator_;
};

}  // namespace peltaro
