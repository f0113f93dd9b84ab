// Record stores: the RecordStore object, the ".rms" file image and the
// mapping from store names to file names.
//
// A store is read whole when it is opened and written whole when it is
// closed after a change; the file on disk changes at no other time. The
// ".rms" image is shared with the cloud backup, which copies the files as
// they are: all integers unsigned 32-bit little-endian, the record count n,
// then for each record 1..n its length and its bytes. No magic, no version.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vm/object.h"

namespace zr {

using Record = std::vector<uint8_t>;

struct RecordStoreObj final : Object {
    std::string name;  // UTF-8, as the game passed it
    // Element 0 is a placeholder and never a record: the record with id i
    // is element i, so the ids are always exactly 1..n.
    std::vector<Record> records = std::vector<Record>(1);
    bool isOpen = false;
    bool dirty = false;  // changed since it was read or last written
};

// The ".rms" image of records 1..n (given without the placeholder).
std::vector<uint8_t> encodeRecordStore(std::span<const Record> records);

enum class RmsParse {
    Whole,      // every record the count announced
    Truncated,  // the file ends early; the records before the cut are kept
    Malformed,  // the file cannot be a record store; nothing is kept
};

// Appends the records of a ".rms" image to `out`. A file that ends inside a
// record's bytes keeps that record with its missing tail as zeros; one that
// ends inside a length field ends the store before that record.
RmsParse parseRecordStore(const uint8_t* data, size_t size, std::vector<Record>& out);

// The file name of a store inside the record-store directory: the UTF-8 name
// with ".rms" appended, where '/', '\\', '%', NUL and the other control
// characters are written as '%' and two upper-case hex digits, so that no
// name reaches outside the directory and two names never share a file.
std::string recordStoreFileName(const std::string& storeName);

enum class ReadResult { Read, Missing, Failed };

// The whole content of a regular file at `path`: a link, a FIFO, a device
// or a directory there is refused (Failed, with `err`), without waiting.
// Missing when nothing is there; `err` tells why it failed.
ReadResult readWholeFile(const std::string& path, std::vector<uint8_t>& out, int& err);

// Replaces `dir`/`fileName` by `bytes` so that the old content stays whole
// until the new one is complete on disk: written to a new file in the same
// directory, synced, then renamed over the old one. False, with the reason
// in `error`, when anything fails; the old file is then untouched.
bool replaceFileAtomically(const std::string& dir, const std::string& fileName, const std::vector<uint8_t>& bytes,
                           std::string& error);

// Removes the temporary files that replaceFileAtomically leaves in `dir`
// when its process ends between the write and the rename
// ("<name>.<pid>.<n>.tmp"), once that process is gone; returns how many.
// Files of live processes and every other file stay.
int removeStaleTemporaries(const std::string& dir);

// The player's storage directory ($XDG_DATA_HOME/ember_saga, else
// ~/.local/share/ember_saga, else /tmp/ember_saga), made when missing, and
// the record stores' directory "rms" inside it.
std::string storageDir();
std::string rmsDir();

// Writes every open store that changed since it was last written, as its
// close would, and leaves it open. For a quit that does not wait for the
// game to close its stores. Call with the global lock held (or with no
// Java thread running). Returns how many stores could not be written.
struct VM;
int flushOpenRecordStores(VM& vm);

// After the files named in `fileNames` (inside the record-store directory)
// were replaced from outside the game, as a cloud restore does: every open
// store of those files takes the new content and counts as unchanged, so no
// later close or quit writes the old records back over them. Call with the
// global lock held.
void settleReplacedRecordStores(VM& vm, const std::vector<std::string>& fileNames);

}  // namespace zr
