// The game's archive through libzip: stored and deflated entries, data
// descriptors and a comment after the central directory are libzip's to
// read; what a game archive must be on top of that is checked here.
// libzip's own consistency check (ZIP_CHECKCONS) is not used: it refuses
// archives that common packers write (local headers that differ from the
// central directory in their extra fields) and that read back perfectly;
// reading every entry against its checksum is the check that matters.

#include "platform/jar_archive.h"

#include <zip.h>

#include <cstring>

namespace zr {

namespace {

const char* const kManifest = "META-INF/MANIFEST.MF";

std::string zipErrorText(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

bool isDirectoryName(const char* name) {
    const size_t n = std::strlen(name);
    return n > 0 && name[n - 1] == '/';
}

}  // namespace

JarArchive::~JarArchive() {
    if (zip_) zip_discard(zip_);
}

std::unique_ptr<JarArchive> JarArchive::open(const std::string& path, std::string& error) {
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!zip) {
        error = code == ZIP_ER_NOZIP ? "not a zip archive" : zipErrorText(code);
        return nullptr;
    }
    std::unique_ptr<JarArchive> jar(new JarArchive);
    jar->zip_ = zip;
    if (!jar->check(error)) return nullptr;
    return jar;
}

std::unique_ptr<JarArchive> JarArchive::openMemory(const uint8_t* data, size_t size, std::string& error) {
    std::unique_ptr<JarArchive> jar(new JarArchive);
    jar->memory_.assign(data, data + size);
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* source = zip_source_buffer_create(jar->memory_.data(), jar->memory_.size(), 0, &e);
    if (source) {
        jar->zip_ = zip_open_from_source(source, ZIP_RDONLY, &e);
        if (!jar->zip_) zip_source_free(source);
    }
    if (!jar->zip_) {
        error = zip_error_code_zip(&e) == ZIP_ER_NOZIP ? "not a zip archive" : zip_error_strerror(&e);
        zip_error_fini(&e);
        return nullptr;
    }
    zip_error_fini(&e);
    if (!jar->check(error)) return nullptr;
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
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            error = name + " is encrypted";
            return false;
        }
        if (st.size > kMaxEntryBytes || (total += st.size) > kMaxTotalBytes) {
            error = name + " is too large";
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
