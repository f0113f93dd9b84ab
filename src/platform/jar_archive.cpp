// The game's archive through libzip: stored and deflated entries, data
// descriptors and a comment after the central directory are libzip's to
// read; what a game archive must be on top of that is checked here.
// libzip's own consistency check (ZIP_CHECKCONS) is not used: it refuses
// archives that common packers write (local headers that differ from the
// central directory in their extra fields) and that read back perfectly;
// reading every entry against its checksum is the check that matters.

#include "platform/jar_archive.h"

#include <zip.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "vm/host.h"

namespace zr {

namespace {

const char* const kManifest = "META-INF/MANIFEST.MF";

bool isDirectoryName(const char* name) {
    const size_t n = std::strlen(name);
    return n > 0 && name[n - 1] == '/';
}

// A name that would leave the archive's own tree if it were ever written out
// (absolute, or with a ".." part) belongs to no game archive.
bool isSafeName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

uint32_t u32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// libzip reads an entry's sizes from the central directory only; a local
// header that states other sizes (without deferring them to a data
// descriptor) marks a damaged or doctored archive. Archives too odd for
// this walk (zip64, a directory that does not parse) are left to libzip.
bool localHeadersAgree(const std::vector<uint8_t>& b, std::string& error) {
    const size_t n = b.size();
    if (n < 22) return true;
    size_t eocd = std::string::npos;
    for (size_t at = n - 22 + 1; at-- > 0 && n - at <= 22 + 0xFFFF;)
        if (u32(&b[at]) == 0x06054B50) {
            eocd = at;
            break;
        }
    if (eocd == std::string::npos) return true;
    const uint16_t count = u16(&b[eocd + 10]);
    const uint32_t cdOffset = u32(&b[eocd + 16]);
    if (count == 0xFFFF || cdOffset == 0xFFFFFFFF) return true;
    size_t p = cdOffset;
    for (uint16_t i = 0; i < count; i++) {
        if (p > n || n - p < 46 || u32(&b[p]) != 0x02014B50) return true;
        const uint16_t flags = u16(&b[p + 8]);
        const uint32_t compSize = u32(&b[p + 20]), size = u32(&b[p + 24]);
        const uint16_t nameLen = u16(&b[p + 28]), extraLen = u16(&b[p + 30]), commentLen = u16(&b[p + 32]);
        const uint32_t local = u32(&b[p + 42]);
        if (n - p - 46 < nameLen) return true;
        const std::string name(reinterpret_cast<const char*>(&b[p + 46]), nameLen);
        if (!(flags & 8) && compSize != 0xFFFFFFFF && size != 0xFFFFFFFF && local <= n && n - local >= 30 &&
            u32(&b[local]) == 0x04034B50 && (u32(&b[local + 18]) != compSize || u32(&b[local + 22]) != size)) {
            error = name + ": its local header disagrees with the archive's directory about its size";
            return false;
        }
        p += 46 + size_t(nameLen) + extraLen + commentLen;
    }
    return true;
}

}  // namespace

JarArchive::~JarArchive() {
    if (zip_) zip_discard(zip_);
}

std::unique_ptr<JarArchive> JarArchive::open(const std::string& path, std::string& error) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a file";
        return nullptr;
    }
    if (uint64_t(st.st_size) > kMaxTotalBytes) {
        error = "too large for a game archive";
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    if (!host::readFile(path, bytes) || bytes.size() != size_t(st.st_size)) {
        error = "cannot be read";
        return nullptr;
    }
    return fromBytes(std::move(bytes), error);
}

std::unique_ptr<JarArchive> JarArchive::openMemory(const uint8_t* data, size_t size, std::string& error) {
    return fromBytes(std::vector<uint8_t>(data, data + size), error);
}

std::unique_ptr<JarArchive> JarArchive::fromBytes(std::vector<uint8_t> bytes, std::string& error) {
    const uint8_t* data = bytes.data();
    const size_t size = bytes.size();
    std::unique_ptr<JarArchive> jar(new JarArchive);
    jar->memory_ = std::move(bytes);
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* source = zip_source_buffer_create(jar->memory_.data(), jar->memory_.size(), 0, &e);
    if (source) {
        jar->zip_ = zip_open_from_source(source, ZIP_RDONLY, &e);
        if (!jar->zip_) zip_source_free(source);
    }
    if (!jar->zip_) {
        // A file that starts like one but has no directory at its end was
        // cut short (an interrupted download, a full disk).
        const bool startsLikeZip = size >= 4 && std::memcmp(data, "PK\x03\x04", 4) == 0;
        if (zip_error_code_zip(&e) != ZIP_ER_NOZIP) error = zip_error_strerror(&e);
        else if (startsLikeZip) error = "truncated: the archive's directory at its end is missing";
        else error = "not a zip archive";
        zip_error_fini(&e);
        return nullptr;
    }
    zip_error_fini(&e);
    if (!localHeadersAgree(jar->memory_, error) || !jar->check(error)) return nullptr;
    return jar;
}

// Reads every entry through, so that libzip compares each one with its
// checksum, without ever holding more than a chunk of it.
bool JarArchive::check(std::string& error) {
    const zip_int64_t n = zip_get_num_entries(zip_, 0);
    if (n < 0) {
        error = "unreadable central directory";
        return false;
    }
    uint64_t total = 0;
    bool manifest = false;
    std::vector<uint8_t> chunk(64 * 1024);
    for (zip_int64_t i = 0; i < n; i++) {
        zip_stat_t st;
        if (zip_stat_index(zip_, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            error = "entry " + std::to_string(i) + " cannot be read: " + zip_strerror(zip_);
            return false;
        }
        const std::string name = st.name;
        if (!isSafeName(name)) {
            error = "entry \"" + name + "\" points outside the archive";
            return false;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            error = name + " is encrypted";
            return false;
        }
        if (st.size > kMaxEntryBytes || (total += st.size) > kMaxTotalBytes) {
            error = name + " is too large";
            return false;
        }
        if ((st.valid & ZIP_STAT_COMP_SIZE) && st.size > kBombFloorBytes && st.size / kMaxRatio > st.comp_size) {
            error = name + " expands more than " + std::to_string(kMaxRatio) + " times (refused as a zip bomb)";
            return false;
        }
        if (name == kManifest) manifest = true;
        if (isDirectoryName(st.name)) continue;
        zip_file_t* f = zip_fopen_index(zip_, zip_uint64_t(i), 0);
        if (!f) {
            error = name + ": " + zip_strerror(zip_);
            return false;
        }
        uint64_t got = 0;
        zip_int64_t r;
        while ((r = zip_fread(f, chunk.data(), chunk.size())) > 0) got += uint64_t(r);
        const std::string why = r < 0 ? zip_file_strerror(f) : std::string();
        zip_fclose(f);
        if (r < 0) {
            error = name + " is damaged: " + why;
            return false;
        }
        if (got != st.size) {
            error = name + " is truncated";
            return false;
        }
        names_.push_back(name);
    }
    if (!manifest) {
        error = std::string("no ") + kManifest + " (not a game archive)";
        return false;
    }
    return true;
}

bool JarArchive::read(const std::string& name, std::vector<uint8_t>& out) {
    out.clear();
    if (name.empty() || name.back() == '/') return false;
    std::lock_guard<std::mutex> lock(mutex_);
    const zip_int64_t i = zip_name_locate(zip_, name.c_str(), 0);
    if (i < 0) return false;
    zip_stat_t st;
    if (zip_stat_index(zip_, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        st.size > kMaxEntryBytes)
        return false;
    zip_file_t* f = zip_fopen_index(zip_, zip_uint64_t(i), 0);
    if (!f) return false;
    out.resize(size_t(st.size));
    size_t got = 0;
    zip_int64_t r = 0;
    while (got < out.size() && (r = zip_fread(f, out.data() + got, out.size() - got)) > 0) got += size_t(r);
    zip_fclose(f);
    out.resize(got);
    if (r < 0) out.clear();
    return r >= 0;
}

}  // namespace zr
