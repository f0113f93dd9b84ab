// javax.microedition.rms.RecordStore: one ".rms" file per store in the
// record-store directory, read whole at open and written whole at the close
// that follows a change.
//
// There is no registry of open stores: every open builds an independent
// object from the file, and whichever object is closed last after a change
// decides the file. Saves are never written in place: the new image goes to
// a fresh file beside the old one and is renamed over it, so a crash, a full
// disk or a failed write leaves the previous save whole.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include "midp/midp.h"
#include "midp/record_store.h"
#include "natives/natives.h"
#include "midp/device.h"
#include "vm/log.h"

namespace zr {

static const char* const kRecordStoreClass = "javax/microedition/rms/RecordStore";
static const char* const kRSE = "javax/microedition/rms/RecordStoreException";
static const char* const kNotFound = "javax/microedition/rms/RecordStoreNotFoundException";
static const char* const kInvalidId = "javax/microedition/rms/InvalidRecordIDException";
static const char* const kAIOOBE = "java/lang/ArrayIndexOutOfBoundsException";

// A record cut short by the end of its file is kept with its missing tail
// as zeros. A length that would need more zeros than this is no cut-short
// save but a damaged file, and padding it could exhaust memory.
static constexpr uint64_t kMaxMissingBytes = 1 << 20;

// ---- the ".rms" image

static void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; i++) out.push_back(uint8_t(v >> (8 * i)));
}

static uint32_t getU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::vector<uint8_t> encodeRecordStore(std::span<const Record> records) {
    size_t total = 4;
    for (const Record& r : records) total += 4 + r.size();
    std::vector<uint8_t> out;
    out.reserve(total);
    putU32(out, uint32_t(records.size()));
    for (const Record& r : records) {
        putU32(out, uint32_t(r.size()));
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

RmsParse parseRecordStore(const uint8_t* data, size_t size, std::vector<Record>& out) {
    if (size < 4) return size == 0 ? RmsParse::Whole : RmsParse::Truncated;
    const uint32_t n = getU32(data);
    size_t pos = 4;
    // The count needs no check of its own: every record takes at least its
    // four length bytes, so the file's end stops a count that is too large.
    for (uint32_t i = 0; i < n; i++) {
        if (size - pos < 4) return RmsParse::Truncated;
        const uint32_t len = getU32(data + pos);
        pos += 4;
        // No Java byte array holds more than 2^31 - 1 bytes.
        if (len > uint32_t(std::numeric_limits<int32_t>::max())) return RmsParse::Malformed;
        const size_t have = std::min<size_t>(len, size - pos);
        if (len - have > kMaxMissingBytes) return RmsParse::Malformed;
        Record r(len, 0);
        if (have) std::memcpy(r.data(), data + pos, have);  // an empty record has no buffer
        pos += have;
        out.push_back(std::move(r));
        if (have < len) return RmsParse::Truncated;
    }
    return RmsParse::Whole;
}

// ---- names and files

std::string storageDir() {
    const char* xdg = getenv("XDG_DATA_HOME");
    const char* home = getenv("HOME");
    std::string dir;
    if (xdg && *xdg) dir = std::string(xdg) + "/ember_saga";
    else if (home && *home) dir = std::string(home) + "/.local/share/ember_saga";
    else dir = "/tmp/ember_saga";
    // Saves, settings and tokens live here: the player's alone. Only the
    // last component is made; failures show up when files are opened.
    mkdir(dir.c_str(), 0700);
    return dir;
}

std::string rmsDir() {
    // The directories above the storage directory (XDG_DATA_HOME's chain)
    // are made as any program makes them; the storage and save directories
    // themselves belong to the player alone.
    std::string storage = storageDir();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(storage).parent_path(), ec);
    storage = storageDir();
    const std::string dir = storage + "/rms";
    mkdir(dir.c_str(), 0700);
    return dir;
}

std::string recordStoreFileName(const std::string& storeName) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(storeName.size() + 4);
    for (unsigned char c : storeName) {
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '%') {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out + ".rms";
}

static std::string errnoText(int err) { return std::strerror(err); }

// Writes all of `bytes` to `fd`, retrying short writes.
static bool writeAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

bool replaceFileAtomically(const std::string& dir, const std::string& fileName, const std::vector<uint8_t>& bytes,
                           std::string& error) {
    static std::atomic<unsigned> s_counter{0};
    const std::string target = dir + "/" + fileName;
    // The temporary name ends in ".tmp", never ".rms": the cloud backup,
    // which packs every ".rms" file of the directory, cannot pick up a
    // half-written one. O_EXCL refuses anything already there (a leftover,
    // or a link planted to redirect the write).
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; attempt++) {
        tmp = target + "." + std::to_string(getpid()) + "." + std::to_string(s_counter++) + ".tmp";
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = errnoText(errno);
        return false;
    }
    // A new save is the player's alone; one that exists keeps its mode.
    struct stat old;
    bool ok = true;
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && (old.st_mode & 07777) != 0600)
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        error = errnoText(err);
        return false;
    }
    // Make the rename itself durable; the data is already safe either way.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

ReadResult readWholeFile(const std::string& path, std::vector<uint8_t>& out, int& err) {
    // No link is followed, and opening a FIFO or a device never waits (the
    // caller may hold the global lock or draw the frame); anything but a
    // regular file is then refused.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        err = errno;
        return (err == ENOENT || err == ENOTDIR) ? ReadResult::Missing : ReadResult::Failed;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        err = errno;
        ::close(fd);
        return ReadResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return ReadResult::Failed;
    }
    out.resize(size_t(st.st_size));
    size_t got = 0;
    for (;;) {
        if (got == out.size()) out.resize(out.size() + 4096);  // the file may have grown
        ssize_t r = ::read(fd, out.data() + got, out.size() - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            err = errno;
            ::close(fd);
            return ReadResult::Failed;
        }
        if (r == 0) break;
        got += size_t(r);
    }
    out.resize(got);
    ::close(fd);
    return ReadResult::Read;
}

namespace {

std::string storeName(VM& vm, Object* nameObj) {
    if (!nameObj) vm.npe();
    return getStrUtf8(nameObj);
}

RecordStoreObj* storeOf(VM& vm, Value* args) { return nonNull<RecordStoreObj>(vm, args[0].ref); }

// The record with this id, or InvalidRecordIDException.
Record& recordAt(VM& vm, RecordStoreObj* rs, int32_t id) {
    if (id < 1 || size_t(id) >= rs->records.size()) vm.throwNew(kInvalidId, "");
    return rs->records[size_t(id)];
}

// A copy of data[offset .. offset + count), with the argument checks of
// addRecord and setRecord.
Record copyArgument(VM& vm, Object* dataObj, int32_t offset, int32_t count) {
    if (offset < 0 || count < 0) vm.throwNew(kAIOOBE, "");
    if (count == 0 && !dataObj) return {};
    Array* data = nonNull<Array>(vm, dataObj);
    if (int64_t(offset) + count > data->length) vm.throwNew(kAIOOBE, "");
    return Record(data->data() + offset, data->data() + offset + count);
}

}  // namespace

int removeStaleTemporaries(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    int removed = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        // <name>.<pid>.<n>.tmp: the pid and the counter are plain decimals.
        if (name.size() < 9 || name.compare(name.size() - 4, 4, ".tmp") != 0) continue;
        const size_t counterDot = name.rfind('.', name.size() - 5);
        if (counterDot == std::string::npos || counterDot == 0) continue;
        const size_t pidDot = name.rfind('.', counterDot - 1);
        if (pidDot == std::string::npos || pidDot == 0) continue;
        const std::string pidText = name.substr(pidDot + 1, counterDot - pidDot - 1);
        const std::string counterText = name.substr(counterDot + 1, name.size() - 4 - counterDot - 1);
        const auto decimal = [](const std::string& t) {
            return !t.empty() && t.size() <= 10 && t.find_first_not_of("0123456789") == std::string::npos;
        };
        if (!decimal(pidText) || !decimal(counterText)) continue;
        const long long pid = std::stoll(pidText);
        if (pid <= 0 || pid > INT32_MAX || pid == getpid()) continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;  // alive, or not ours to judge
        if (::unlinkat(::dirfd(d), name.c_str(), 0) == 0) removed++;
    }
    ::closedir(d);
    if (removed) boot_log("[RMS] %d arquivo(s) temporario(s) de gravacoes interrompidas removido(s)\n", removed);
    return removed;
}

// ---- natives

static void RecordStore_openRecordStore(VM& vm, Value* args, Value* result) {
    const std::string name = storeName(vm, args[0].ref);
    const bool create = args[1].i != 0;
    const std::string path = rmsDir() + "/" + recordStoreFileName(name);

    std::vector<Record> records;
    std::vector<uint8_t> bytes;
    int err = 0;
    switch (readWholeFile(path, bytes, err)) {
    case ReadResult::Missing:
        if (!create) vm.throwNew(kNotFound, name);
        break;
    case ReadResult::Failed:
        if (!create) vm.throwNew(kNotFound, name);
        // Opening it empty would replace the unreadable save at the next
        // close: refuse instead, and leave the file as it is.
        boot_log("[RMS] Nao foi possivel ler o record store '%s': %s\n", name.c_str(), errnoText(err).c_str());
        vm.throwNew(kRSE, "cannot read record store " + name + ": " + errnoText(err));
    case ReadResult::Read:
        switch (parseRecordStore(bytes.data(), bytes.size(), records)) {
        case RmsParse::Whole:
            break;
        case RmsParse::Truncated:
            boot_log("[RMS] Record store '%s' truncado: %zu registro(s) lido(s)\n", name.c_str(), records.size());
            break;
        case RmsParse::Malformed:
            boot_log("[RMS] Record store '%s' danificado; o arquivo foi mantido\n", name.c_str());
            vm.throwNew(kRSE, "malformed record store " + name);
        }
        break;
    }

    RecordStoreObj* rs = vm.alloc<RecordStoreObj>(vm.mustClass(kRecordStoreClass), Kind::RecordStoreObj);
    rs->name = name;
    rs->records.reserve(records.size() + 1);
    for (Record& r : records) rs->records.push_back(std::move(r));
    rs->isOpen = true;
    result->ref = rs;
}

static void RecordStore_addRecord(VM& vm, Value* args, Value* result) {
    RecordStoreObj* rs = storeOf(vm, args);
    rs->records.push_back(copyArgument(vm, args[1].ref, args[2].i, args[3].i));
    rs->dirty = true;
    result->i = int32_t(rs->records.size() - 1);
}

static void RecordStore_setRecord(VM& vm, Value* args, Value*) {
    RecordStoreObj* rs = storeOf(vm, args);
    Record& r = recordAt(vm, rs, args[1].i);
    r = copyArgument(vm, args[2].ref, args[3].i, args[4].i);
    rs->dirty = true;
}

static void RecordStore_getRecord(VM& vm, Value* args, Value* result) {
    RecordStoreObj* rs = storeOf(vm, args);
    const Record& r = recordAt(vm, rs, args[1].i);
    Array* a = vm.newArray('B', int32_t(r.size()));
    if (!r.empty()) std::memcpy(a->data(), r.data(), r.size());
    result->ref = a;
}

static void RecordStore_getRecordSize(VM& vm, Value* args, Value* result) {
    result->i = int32_t(recordAt(vm, storeOf(vm, args), args[1].i).size());
}

static void RecordStore_getNextRecordID(VM& vm, Value* args, Value* result) {
    result->i = int32_t(storeOf(vm, args)->records.size());
}

static void RecordStore_getNumRecords(VM& vm, Value* args, Value* result) {
    result->i = int32_t(storeOf(vm, args)->records.size() - 1);
}

// Writes a changed store's image over its file; false (logged, with the
// reason in `error`) when the file could not be replaced.
static bool writeStore(VM& vm, RecordStoreObj* rs, std::string& error) {
    const std::vector<uint8_t> image = encodeRecordStore(std::span<const Record>(rs->records).subspan(1));
    if (replaceFileAtomically(rmsDir(), recordStoreFileName(rs->name), image, error)) {
        rs->dirty = false;
        return true;
    }
    boot_log("[RMS] Falha ao gravar o record store '%s': %s\n", rs->name.c_str(), error.c_str());
    // The game gets its exception and the old save stays whole; the player
    // learns that this save did not reach the disk.
    device().saveFailed();
    return false;
}

static void RecordStore_closeRecordStore(VM& vm, Value* args, Value*) {
    auto* rs = static_cast<RecordStoreObj*>(args[0].ref);
    if (!rs || !rs->isOpen) return;
    std::string error;
    if (rs->dirty && !writeStore(vm, rs, error)) {
        // The store stays open and changed, so closing it again retries;
        // the file on disk still holds the previous save.
        vm.throwNew(kRSE, "cannot write record store " + rs->name + ": " + error);
    }
    rs->isOpen = false;
}

int flushOpenRecordStores(VM& vm) {
    int failed = 0;
    vm.forEachObject([&](Object* o) {
        if (o->kind != Kind::RecordStoreObj) return;
        auto* rs = static_cast<RecordStoreObj*>(o);
        std::string error;
        if (rs->isOpen && rs->dirty && !writeStore(vm, rs, error)) failed++;
    });
    return failed;
}

void settleReplacedRecordStores(VM& vm, const std::vector<std::string>& fileNames) {
    const std::string dir = rmsDir();
    vm.forEachObject([&](Object* o) {
        if (o->kind != Kind::RecordStoreObj) return;
        auto* rs = static_cast<RecordStoreObj*>(o);
        const std::string file = recordStoreFileName(rs->name);
        if (!rs->isOpen || std::find(fileNames.begin(), fileNames.end(), file) == fileNames.end()) return;
        std::vector<uint8_t> bytes;
        std::vector<Record> records;
        int err = 0;
        if (readWholeFile(dir + "/" + file, bytes, err) == ReadResult::Read &&
            parseRecordStore(bytes.data(), bytes.size(), records) != RmsParse::Malformed) {
            rs->records.resize(1);
            for (Record& r : records) rs->records.push_back(std::move(r));
        } else {
            boot_log("[RMS] Record store '%s' substituido, mas ilegivel; as alteracoes abertas foram descartadas\n",
                     rs->name.c_str());
        }
        rs->dirty = false;
    });
}

static void RecordStore_deleteRecordStore(VM& vm, Value* args, Value*) {
    const std::string name = storeName(vm, args[0].ref);
    const std::string path = rmsDir() + "/" + recordStoreFileName(name);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR) {
        // A save that is still there would be read again by the next open.
        const std::string error = errnoText(errno);
        boot_log("[RMS] Falha ao apagar o record store '%s': %s\n", name.c_str(), error.c_str());
        vm.throwNew(kRSE, "cannot delete record store " + name + ": " + error);
    }
}

static const NativeEntry kRecordStoreNatives[] = {
    {"javax/microedition/rms/RecordStore.openRecordStore:(Ljava/lang/String;Z)Ljavax/microedition/rms/RecordStore;",
     RecordStore_openRecordStore},
    {"javax/microedition/rms/RecordStore.addRecord:([BII)I", RecordStore_addRecord},
    {"javax/microedition/rms/RecordStore.setRecord:(I[BII)V", RecordStore_setRecord},
    {"javax/microedition/rms/RecordStore.getRecord:(I)[B", RecordStore_getRecord},
    {"javax/microedition/rms/RecordStore.getRecordSize:(I)I", RecordStore_getRecordSize},
    {"javax/microedition/rms/RecordStore.getNextRecordID:()I", RecordStore_getNextRecordID},
    {"javax/microedition/rms/RecordStore.getNumRecords:()I", RecordStore_getNumRecords},
    {"javax/microedition/rms/RecordStore.closeRecordStore:()V", RecordStore_closeRecordStore},
    {"javax/microedition/rms/RecordStore.deleteRecordStore:(Ljava/lang/String;)V", RecordStore_deleteRecordStore},
};

void registerRecordStore(VM& vm) { registerTable(vm, kRecordStoreNatives); }

}  // namespace zr
