// The backup on a scripted Drive: folder lookup and creation, the query
// and its date, upload (create and overwrite, bodies byte for byte),
// restore (including names that must not be written), the package layout
// and the summary of local saves.

#include <time.h>
#include <utime.h>

#include <chrono>
#include <cstdio>

#include "features/cloud_fixture.h"
#include "features/net.h"
#include "midp/record_store.h"
#include "platform/localization.h"
#include "support/test_vm.h"

namespace zr {
namespace {

using test::CloudTest;
using test::RecordedRequest;
using test::ScriptedResponse;
using test::characterRecord;
using test::rmsImage;
using test::slotRecord;
namespace fs = std::filesystem;

// Folder lookup answer. Its id, fold-1, is what later uploads and moves use as the parent.
const char kFolderFound[] = R"({"files": [{"id": "fold-1", "name": "Ember Saga - The Warden of Ashen Vale"}]})";

// Adds a fixed time zone, English summaries and an existing record-store directory to the cloud
// fixture, plus helpers to write saves, read a package's date and run an upload to completion.
class CloudBackupTest : public CloudTest {
protected:
    // Holds TZ at UTC for the life of the fixture, so local-time formatting gives the same text on
    // every machine.
    test::ScopedEnv tz{"TZ", "UTC"};

    void SetUp() override {
        CloudTest::SetUp();
        // The C library reads TZ only on tzset, so this call applies the new value before any date
        // is formatted.
        tzset();
        settings().language = "en";
        // Created up front because put writes files directly into this directory.
        fs::create_directories(rmsDir());
    }
    void TearDown() override {
        CloudTest::TearDown();
        tzset();
    }

    void put(const std::string& name, const std::string& content) { test::writeText(rmsDir() / name, content); }

    // The marker `"date": "` is nine characters long, and the date text after it is sixteen
    // characters ("YYYY-MM-DD HH:MM" form). Returns an empty string when the marker is missing.
    static std::string dateIn(const std::string& package) {
        const size_t at = package.find("\"date\": \"");
        return at == std::string::npos ? std::string() : package.substr(at + 9, 16);
    }

    // waitForWorkers also covers the backup query that a successful upload starts.
    void upload() {
        CloudSave::uploadBackupAsync();
        waitForWorkers();  // the query that follows a success included
    }
};

// ---- times

TEST(CloudTimes, PortableTimegmAgreesWithTheCLibrary) {
    // Fields are in calendar order: year, month (1 to 12), day, hour, minute, second.
    struct Case {
        int y, mo, d, h, mi, s;
    };
    // The cases include the epoch start, a leap day in a year divisible by 400, the first of March
    // in a century year that is not a leap year, and the last day of a year far ahead.
    const Case cases[] = {{1970, 1, 1, 0, 0, 0},     {2024, 3, 1, 0, 0, 0},   {2000, 2, 29, 12, 34, 56},
                          {2023, 12, 31, 23, 59, 59}, {2100, 3, 1, 0, 0, 0},  {1999, 7, 15, 8, 0, 1},
                          {2400, 12, 31, 0, 0, 0}};
    for (const Case& c : cases) {
        struct tm t = {};
        // struct tm counts years from 1900 and months from 0, so each case is shifted before
        // timegm sees it.
        t.tm_year = c.y - 1900;
        t.tm_mon = c.mo - 1;
        t.tm_mday = c.d;
        t.tm_hour = c.h;
        t.tm_min = c.mi;
        t.tm_sec = c.s;
        // timegm serves as the reference, so every case must give the same epoch second.
        EXPECT_EQ(portableTimegm(c.y, c.mo, c.d, c.h, c.mi, c.s), int64_t(timegm(&t))) << c.y << "-" << c.mo;
    }
    // The same fixed epoch value appears in the token-file and local-date tests.
    EXPECT_EQ(portableTimegm(2024, 3, 1, 0, 0, 0), 1709251200);
    // A month outside 1 to 12 gives a negative result instead of rolling over into the next year.
    EXPECT_LT(portableTimegm(2024, 13, 1, 0, 0, 0), 0);
    EXPECT_LT(portableTimegm(2024, 0, 1, 0, 0, 0), 0);
}

// ---- folder and query

TEST_F(CloudBackupTest, QueryDescribesTheNewestBackupAndMovesItIntoTheFolder) {
    // loggedIn gives the session the access token acc-1.
    loggedIn();
    routes.add("/drive/v3/files?fields=", {{200, kFolderFound}});
    routes.add("/drive/v3/files?orderBy=",
               {{200, R"({"files": [{"id": "f/1", "name": "ember_saga_save.json", "modifiedTime": "2024-03-01T00:00:00.000Z",)"
                      R"( "size": "10", "description": "Linux | Slot 1", "parents": ["root-x"]}, {"id": "older"}]})"}});
    // The move answer; any 200 will do.
    routes.add("/drive/v3/files/", {{200, "{}"}});
    ::testing::internal::CaptureStdout();
    CloudSave::queryCloudBackupAsync();
    waitForWorkers();
    const std::string log = ::testing::internal::GetCapturedStdout();

    CloudBackupInfo info = CloudSave::getCloudBackupInfo();
    EXPECT_TRUE(info.exists);
    EXPECT_EQ(info.fileId, "f/1");
    // The server's time is shown as the first ten characters, a space in place of the eleventh,
    // then the next five.
    EXPECT_EQ(info.dateText, "2024-03-01 00:00");
    EXPECT_EQ(info.description, "Linux | Slot 1");

    auto find = requestsTo("/drive/v3/files?orderBy=");
    ASSERT_EQ(find.size(), 1u);
    EXPECT_EQ(find[0].method, "GET");
    EXPECT_EQ(find[0].header("authorization"), "Bearer acc-1");
    // The query asks for newest first, names the fields it needs and filters by file name and not
    // trashed, all percent-encoded.
    EXPECT_EQ(find[0].target,
              "/drive/v3/files?orderBy=modifiedTime%20desc&fields=files%28id%2Cname%2CmodifiedTime%2Csize%2C"
              "description%2Cparents%29&q=name%3D%27ember_saga_save.json%27%20and%20trashed%3Dfalse");
    auto folder = requestsTo("/drive/v3/files?fields=");
    ASSERT_EQ(folder.size(), 1u);
    // The folder lookup filters by the folder name, the folder MIME type and not trashed.
    EXPECT_EQ(folder[0].target,
              "/drive/v3/files?fields=files%28id%2Cname%29&q=name%3D%27Ember%20Saga%20-%20The%20Warden%20of%20Ashen%"
              "20Vale%27%20and%20mimeType%3D%27application%2Fvnd.google-apps.folder%27%20and%20trashed%3Dfalse");
    // The id from the server is escaped before it becomes part of a path.
    auto moves = requestsTo("/drive/v3/files/");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].method, "PATCH");
    // The id f/1 becomes f%2F1 in the path. The file gains the app folder as parent and loses its
    // old one.
    EXPECT_EQ(moves[0].target, "/drive/v3/files/f%2F1?addParents=fold-1&removeParents=root-x");
    EXPECT_NE(log.find("[CloudSave] Arquivo 'ember_saga_save.json' migrado com sucesso para a pasta "
                       "'Ember Saga - The Warden of Ashen Vale'!"),
              std::string::npos);

    // Cached folder; a backup already in it is left alone; odd times are
    // shown as text.
    routes.add("/drive/v3/files?orderBy=",
               {{200, R"({"files": [{"id": "f2", "modifiedTime": "2024-03-01T00:00", "parents": ["fold-1"]}]})"}});
    // The folder id is cached, so no second lookup is made. A backup already in fold-1 is not
    // moved, and a time without seconds still yields the usual sixteen characters.
    CloudSave::queryCloudBackupAsync();
    waitForWorkers();
    EXPECT_EQ(requestsTo("/drive/v3/files?fields=").size(), 1u);
    EXPECT_EQ(requestsTo("/drive/v3/files/").size(), 1u);
    EXPECT_EQ(CloudSave::getCloudBackupInfo().dateText, "2024-03-01 00:00");
    routes.add("/drive/v3/files?orderBy=", {{200, R"({"files": [{"id": "f3", "modifiedTime": "garbage-garbage-x", "parents": ["fold-1"]}]})"}});
    CloudSave::queryCloudBackupAsync();
    waitForWorkers();
    // The fixed positions show with non-date text: "garbage-ga", a space over the 'r' at index 10,
    // then "bage-".
    EXPECT_EQ(CloudSave::getCloudBackupInfo().dateText, "garbage-ga bage-");

    // No match: no backup.
    routes.add("/drive/v3/files?orderBy=", {{200, R"({"files": []})"}});
    // An empty list clears both the existence flag and the file id left over from the previous
    // query.
    CloudSave::queryCloudBackupAsync();
    waitForWorkers();
    EXPECT_FALSE(CloudSave::getCloudBackupInfo().exists);
    EXPECT_EQ(CloudSave::getCloudBackupInfo().fileId, "");
}

TEST_F(CloudBackupTest, MissingFolderIsCreated) {
    loggedIn();
    routes.add("/drive/v3/files?fields=", {{200, R"({"files": []})"}});
    // Matches the creation POST, which has no query string.
    routes.add("/drive/v3/files", {{200, R"({"id": "new-folder", "name": "x"})"}});
    ::testing::internal::CaptureStdout();
    // The lookup finds nothing, so a POST creates the folder and its returned id is used.
    EXPECT_EQ(getOrCreateAppFolder(), "new-folder");
    const std::string log = ::testing::internal::GetCapturedStdout();
    auto all = server.requests();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].method, "POST");
    EXPECT_EQ(all[1].target, "/drive/v3/files");
    EXPECT_EQ(all[1].header("content-type"), "application/json; charset=UTF-8");
    // The folder is created from JSON metadata alone: its name and the folder MIME type.
    EXPECT_EQ(all[1].body,
              R"({"name": "Ember Saga - The Warden of Ashen Vale", "mimeType": "application/vnd.google-apps.folder"})");
    EXPECT_NE(log.find("[CloudSave] Pasta criada no Google Drive: 'Ember Saga - The Warden of Ashen Vale' (id=new-folder)"),
              std::string::npos);
    // The second call is answered from the cache; the request count stays at 2.
    EXPECT_EQ(getOrCreateAppFolder(), "new-folder");  // cached
    EXPECT_EQ(server.requestCount(), 2u);
}

// ---- package and upload

TEST_F(CloudBackupTest, PackageWithoutFilesKeepsItsLayout) {
    // With no record stores the summary reads "No local save", and the files object is empty, with
    // a blank line between its braces.
    EXPECT_EQ(buildBackupPackage(rmsDir().string(), "2024-03-01 10:20"),
              "{\n  \"app\": \"Ember Saga: The Warden of Ashen Vale\",\n  \"version\": 1,\n  \"platform\": \"Linux\",\n"
              "  \"date\": \"2024-03-01 10:20\",\n  \"summary\": \"No local save\",\n  \"files\": {\n\n  }\n}\n");
}

TEST_F(CloudBackupTest, CreateSendsTheMultipartBodyByteForByte) {
    // Slot record for class 1 at level 42, which the summary shows as "Slot 1: Knight Lv.42".
    const std::string slot = rmsImage({slotRecord(1, 42)});
    put("XF48409.rms", slot);
    put("empty.rms", "");         // empty: no entry
    put("notes.txt", "ignored");  // not a record store
    loggedIn();
    routes.add("/drive/v3/files?fields=", {{200, kFolderFound}});
    routes.add("/upload/drive/v3/files", {{200, R"({"id": "file-9"})"}});
    routes.add("/drive/v3/files?orderBy=", {{200, R"({"files": [{"id": "file-9", "parents": ["fold-1"]}]})"}});
    // No backup is known yet, so the upload creates a file instead of overwriting one.
    upload();

    auto posts = requestsTo("/upload/drive/v3/files");
    ASSERT_EQ(posts.size(), 1u);
    const RecordedRequest& r = posts[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/upload/drive/v3/files?uploadType=multipart");
    // The boundary is a fixed string, so the whole body can be compared byte for byte.
    EXPECT_EQ(r.header("content-type"), "multipart/related; boundary=ZR_CLOUD_BOUNDARY_1289");
    EXPECT_EQ(r.header("authorization"), "Bearer acc-1");
    // The date is the current time and cannot be known in advance, so it is taken from the body.
    // Its length checks the format.
    const std::string date = dateIn(r.body);
    ASSERT_EQ(date.size(), 16u);
    // Only the slot store is packaged, as its file name mapped to base64 content.
    const std::string package =
        "{\n  \"app\": \"Ember Saga: The Warden of Ashen Vale\",\n  \"version\": 1,\n  \"platform\": \"Linux\",\n"
        "  \"date\": \"" + date + "\",\n  \"summary\": \"Slot 1: Knight Lv.42\",\n  \"files\": {\n"
        "    \"XF48409.rms\": \"" + base64Encode(slot) + "\"\n  }\n}\n";
    const std::string part = "--ZR_CLOUD_BOUNDARY_1289\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n";
    // The body has a metadata part with the file name, a "platform | summary" description and the
    // folder as parent, then a part holding the package, then the closing boundary with a trailing
    // "--".
    EXPECT_EQ(r.body, part +
                          R"({"name": "ember_saga_save.json", "description": "Linux | Slot 1: Knight Lv.42", "parents": ["fold-1"]})"
                          "\r\n" + part + package + "\r\n--ZR_CLOUD_BOUNDARY_1289--\r\n");

    EXPECT_EQ(CloudSave::getState(), kCloudSucceeded);
    CloudBackupInfo info = CloudSave::getCloudBackupInfo();
    EXPECT_TRUE(info.exists);
    // The id from the upload answer becomes the known backup.
    EXPECT_EQ(info.fileId, "file-9");
    std::lock_guard<std::mutex> lock(cloudSession().mutex);
    EXPECT_EQ(cloudSession().statusMsgId, 15);
    // Success is reported through a message id and an OSD row, with the text left empty.
    EXPECT_EQ(cloudSession().statusMessage, "");
    EXPECT_EQ(cloudSession().pendingOsdRow, 34);
}

TEST_F(CloudBackupTest, OverwriteSendsThePackageThenTheDescription) {
    // Class 3 has no name, so this slot is summarised by slot number and level only.
    put("XF48410.rms", rmsImage({slotRecord(3, 7)}));
    put("_k.rms", rmsImage({characterRecord(5)}));
    // Included in the package but adds nothing to the summary.
    put("sktAudioVolume.rms", rmsImage({"\x05"}));
    loggedIn();
    {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        cloudSession().appFolderId = "fold-1";
        // A known backup whose id holds a space, so the upload overwrites it instead of creating a
        // new one.
        cloudSession().backup = CloudBackupInfo{true, "file 9", "", ""};
    }
    routes.add("/upload/drive/v3/files/", {{200, R"({"id": "file 9"})"}});
    routes.add("/drive/v3/files/", {{200, "{}"}});
    routes.add("/drive/v3/files?orderBy=", {{200, R"({"files": [{"id": "file 9", "parents": ["fold-1"]}]})"}});
    upload();

    auto content = requestsTo("/upload/drive/v3/files/");
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(content[0].method, "PATCH");
    // The space in the id becomes %20, and the content goes up as a plain media upload of the
    // package alone.
    EXPECT_EQ(content[0].target, "/upload/drive/v3/files/file%209?uploadType=media");
    EXPECT_EQ(content[0].header("content-type"), "application/json; charset=UTF-8");
    const std::string& package = content[0].body;
    // The uploaded body is exactly buildBackupPackage's output for the same date.
    EXPECT_EQ(package, buildBackupPackage(rmsDir().string(), dateIn(package)));
    // Every record store, one per line, with its exact content.
    for (const char* name : {"XF48410.rms", "_k.rms", "sktAudioVolume.rms"})
        EXPECT_EQ(base64Decode(extractJsonString(package, name)), test::readText(rmsDir() / name)) << name;
    // XF48410 is slot 2; the unknown class drops the class name, and _k adds Rarer at level 5.
    EXPECT_NE(package.find("  \"summary\": \"Slot 2 Lv.7, Rarer Lv.5\",\n"), std::string::npos);

    auto described = requestsTo("/drive/v3/files/");
    ASSERT_EQ(described.size(), 1u);
    EXPECT_EQ(described[0].method, "PATCH");
    // The second request sets the description and adds the folder as parent, with no
    // removeParents.
    EXPECT_EQ(described[0].target, "/drive/v3/files/file%209?addParents=fold-1");
    EXPECT_EQ(described[0].body, R"({"description": "Linux | Slot 2 Lv.7, Rarer Lv.5"})");
    EXPECT_EQ(CloudSave::getState(), kCloudSucceeded);
}

// A 500 on upload fails with its code in the message and leaves no backup recorded.
TEST_F(CloudBackupTest, UploadFailuresEndInStateNine) {
    loggedIn();
    routes.add("/drive/v3/files?fields=", {{200, kFolderFound}});
    routes.add("/upload/drive/v3/files", {{500, "{}"}});
    upload();
    EXPECT_EQ(CloudSave::getState(), kCloudFailed);
    EXPECT_EQ(CloudSave::getStatusMessage(), "Falha ao enviar backup (500)");
    {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        EXPECT_EQ(cloudSession().pendingOsdRow, 35);
        EXPECT_FALSE(cloudSession().backup.exists);
        // An expired token that cannot be refreshed.
        cloudSession().tokenExpiryEpoch = 0;
    }
    // The token has expired and its refresh answers 401, so the upload is abandoned with an
    // authentication message.
    routes.add("/oauth/token", {{401, "{}"}});
    upload();
    EXPECT_EQ(CloudSave::getState(), kCloudFailed);
    EXPECT_EQ(CloudSave::getStatusMessage(), "Falha de autenticacao com Google Drive.");
    // Still only the first upload attempt: no upload request follows a failed refresh.
    EXPECT_EQ(requestsTo("/upload/").size(), 1u);
}

TEST_F(CloudBackupTest, UploadWithoutAFolderCreatesAtTheTop) {
    loggedIn();
    // Both the folder lookup and the folder creation match this route and get 500s, so no folder
    // id is available.
    routes.add("/drive/v3/files", {{500, "{}"}});  // neither found nor created
    routes.add("/upload/drive/v3/files", {{200, R"({"id": "x"})"}});
    upload();
    auto posts = requestsTo("/upload/drive/v3/files");
    ASSERT_EQ(posts.size(), 1u);
    // Without a folder id the metadata carries no parents field, and with an empty directory the
    // description ends in "No local save".
    EXPECT_NE(posts[0].body.find(R"({"name": "ember_saga_save.json", "description": "Linux | No local save"})" "\r\n"),
              std::string::npos);
    EXPECT_EQ(CloudSave::getState(), kCloudSucceeded);
}

// ---- restore

class CloudRestoreTest : public CloudBackupTest {
protected:
    // With a VM, as the game runs it: the worker needs the global lock, so
    // the test thread gives it up while it waits.
    void restoreFrom(const std::string& package, int status = 200, VM* vm = nullptr) {
        // Every restore starts from a known backup with the confirmation already requested, so
        // confirmRestore goes straight to the download.
        loggedIn();
        {
            std::lock_guard<std::mutex> lock(cloudSession().mutex);
            cloudSession().backup = CloudBackupInfo{true, "file-9", "", ""};
            cloudSession().state = kCloudConfirmRestore;
        }
        // The download is a GET of the file's content.
        routes.add("/drive/v3/files/file-9?alt=media", {{status, package}});
        CloudSave::confirmRestore(vm);
        // The worker needs the VM's global lock, so the test thread gives it up while waiting and
        // takes it back before returning to the caller.
        if (vm) vm->gilUnlock();
        waitForWorkers();
        if (vm) vm->gilLock();
    }
};

TEST_F(CloudRestoreTest, WritesPlainNamesAndSkipsHostileOnes) {
    put("XF48409.rms", "old slot");
    put("_s.rms", "kept: not in the backup");
    const std::string slot = rmsImage({slotRecord(0, 9)});
    const std::string ch = rmsImage({characterRecord(3)});
    // The package holds one plain slot, names that climb up with "..", enter a subdirectory or
    // start with a dot, an empty value, and a base64 value with a newline inserted after four
    // characters.
    const std::string package = "{\n  \"app\": \"x\",\n  \"files\": {\n"
                                "    \"XF48409.rms\": \"" + base64Encode(slot) + "\",\n"
                                "    \"../x.rms\": \"" + base64Encode("evil") + "\",\n"
                                "    \"sub/y.rms\": \"" + base64Encode("evil") + "\",\n"
                                "    \".hidden.rms\": \"" + base64Encode("evil") + "\",\n"
                                "    \"_w.rms\": \"\",\n"
                                "    \"_k.rms\": \"" + base64Encode(ch).insert(4, "\n") + "\"\n  }\n}\n";
    restoreFrom(package);

    EXPECT_EQ(test::readText(rmsDir() / "XF48409.rms"), slot);
    // The newline inside the base64 value did not spoil the decode.
    EXPECT_EQ(test::readText(rmsDir() / "_k.rms"), ch);
    // Stores missing from the backup are left as they are.
    EXPECT_EQ(test::readText(rmsDir() / "_s.rms"), "kept: not in the backup");
    EXPECT_FALSE(fs::exists(rmsDir() / "_w.rms"));  // empty entry skipped
    EXPECT_FALSE(fs::exists(rmsDir() / ".hidden.rms"));
    // The ".." name did not create x.rms in the storage directory.
    EXPECT_FALSE(fs::exists(storageDir() / "x.rms"));
    EXPECT_FALSE(fs::exists(rmsDir() / "sub"));
    for (const auto& e : fs::directory_iterator(rmsDir()))
        EXPECT_EQ(e.path().extension(), ".rms") << e.path();  // no temporary files left

    EXPECT_EQ(CloudSave::getState(), kCloudSucceeded);
    // The restore asks the main loop to reload the game.
    EXPECT_TRUE(cloudSession().pendingVmReload);
    std::lock_guard<std::mutex> lock(cloudSession().mutex);
    EXPECT_EQ(cloudSession().statusMsgId, 17);
    EXPECT_EQ(cloudSession().pendingOsdRow, 36);
}

// The game keeps its save store open with a change it has not written; the
// restore must win over it at the reset, at quit and at notifyDestroyed
// (both write the open stores that changed).
TEST_F(CloudRestoreTest, AStoreTheGameKeepsOpenDoesNotUndoTheRestore) {
    put("XF48409.rms", rmsImage({"old"}));
    // A game VM on the fixture. Its XFile.save keeps the change in an open record store without
    // writing it to disk.
    test::TestVM game{test::fixtureDir("game")};
    auto text = [&](const char* s) { return test::R(game.vm.newStrUtf8(s)); };
    game.call("com/pqm/io/XFile", "save:(Ljava/lang/String;Ljava/lang/String;)V", {text("XF48409"), text("unsaved")});
    EXPECT_EQ(test::readText(rmsDir() / "XF48409.rms"), rmsImage({"old"}));  // still only in memory

    const std::string restored = rmsImage({"restored"});
    // The restore runs with the game's VM, so the global lock is released while the worker runs.
    restoreFrom("{\"files\": {\"XF48409.rms\": \"" + base64Encode(restored) + "\"}}", 200, &game.vm);
    ASSERT_EQ(CloudSave::getState(), kCloudSucceeded);
    // update performs the game reset that the restore requested.
    CloudSave::update(&game.vm);  // the main loop's reset of the game

    EXPECT_EQ(flushOpenRecordStores(game.vm), 0);  // what quit and notifyDestroyed do
    // Flushing the open stores after the reset left the restored save on disk; the unsaved change
    // was not written back.
    EXPECT_EQ(test::readText(rmsDir() / "XF48409.rms"), restored);
    // The store the game still holds reads the restored save, and a new
    // save from it is written over the restored one, not the old one.
    EXPECT_EQ(test::TestVM::str(game.call("com/pqm/io/XFile", "loadHeld:()Ljava/lang/String;")), "restored");
    game.call("com/pqm/io/XFile", "save:(Ljava/lang/String;Ljava/lang/String;)V", {text("XF48409"), text("next")});
    EXPECT_EQ(flushOpenRecordStores(game.vm), 0);
    EXPECT_EQ(test::readText(rmsDir() / "XF48409.rms"), rmsImage({"next"}));
    // The game VM is destroyed at the end of this test, so the session must not keep a pointer to
    // it.
    cloudSession().activeVm = nullptr;
}

// Packages shaped to make a scan that starts again for every entry
// quadratic: 60,000 entries with empty values (1 MB; before, 42 s), and an
// 8 MB package of names without any value. Both end in one pass; the bound
// is only against a hang. A package of more files than any game writes
// restores the first 256.
TEST_F(CloudRestoreTest, HostilePackagesAreScannedInOnePassAndBounded) {
    std::string empties = "{\"files\": {";
    // Every value is empty, so nothing can be restored and the result is a failure.
    for (int i = 0; i < 60000; i++) empties += "\"e" + std::to_string(i) + ".rms\": \"\",";
    std::string noValues;
    while (noValues.size() < (8u << 20)) noValues += "\"n" + std::to_string(noValues.size()) + ".rms\" ";
    std::string many = "{\"files\": {";
    // 300 entries, each a valid one-byte store, which is more than the restore accepts.
    for (int i = 0; i < 300; i++) many += "\"m" + std::to_string(i) + ".rms\": \"" + base64Encode("x") + "\",";

    auto start = std::chrono::steady_clock::now();
    restoreFrom(empties + "}}");
    EXPECT_EQ(CloudSave::getState(), kCloudFailed);
    restoreFrom(noValues);
    EXPECT_EQ(CloudSave::getState(), kCloudFailed);
    const auto took = std::chrono::steady_clock::now() - start;
    // Neither package wrote any file.
    EXPECT_TRUE(fs::is_empty(rmsDir()));
    EXPECT_LT(took, std::chrono::seconds(10));
    printf("[timing] %zu- and %zu-byte packages restored in %lld ms\n", empties.size(), noValues.size(),
           (long long)std::chrono::duration_cast<std::chrono::milliseconds>(took).count());

    restoreFrom(many + "}}");
    EXPECT_EQ(CloudSave::getState(), kCloudSucceeded);
    // Entries are taken in package order, so m0 through m255 are written and the rest are dropped.
    EXPECT_EQ(std::distance(fs::directory_iterator(rmsDir()), fs::directory_iterator()), 256);
    EXPECT_TRUE(fs::exists(rmsDir() / "m255.rms"));
    EXPECT_FALSE(fs::exists(rmsDir() / "m256.rms"));
}

TEST_F(CloudRestoreTest, NothingUsableIsAFailure) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        const char* message;
    };
    // Rows cover a package with no entries, one with only names that climb out of the directory, a
    // refused download, and an empty 200 download. The download failures report their HTTP code.
    const Case cases[] = {
        {"empty files object", 200, "{\n  \"files\": {\n\n  }\n}\n", "O arquivo baixado nao continha dados validos."},
        {"only hostile names", 200, "{\"files\": {\"../../x.rms\": \"" + base64Encode("e") + "\"}}",
         "O arquivo baixado nao continha dados validos."},
        {"download refused", 404, "{}", "Falha ao baixar backup da nuvem (404)"},
        {"empty download", 200, "", "Falha ao baixar backup da nuvem (200)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before each case so the check below shows that the case itself did not ask for a
        // reload.
        cloudSession().pendingVmReload = false;
        restoreFrom(c.body, c.status);
        EXPECT_EQ(CloudSave::getState(), kCloudFailed);
        EXPECT_EQ(CloudSave::getStatusMessage(), c.message);
        EXPECT_FALSE(cloudSession().pendingVmReload);
    }
    // None of the cases wrote a file.
    EXPECT_TRUE(fs::is_empty(rmsDir()));
}

TEST_F(CloudRestoreTest, DevelopmentDirectoriesThatExistGetACopy) {
    test::TempDir cwd;
    fs::create_directories(cwd.path / "assets" / "rms");
    fs::create_directories(cwd.path / "rms");
    fs::create_directories(cwd.path / "data" / "rms");
    // The relative targets "assets/rms" and "rms" are resolved against this working directory.
    test::ScopedCwd inCwd(cwd.path);

    // The record-store directory comes first, then the rms directory under the given data path,
    // then the two relative directories created above.
    const std::vector<std::string> targets = restoreTargets(nullptr, (cwd.path / "data").string());
    EXPECT_EQ(targets, (std::vector<std::string>{rmsDir().string(), (cwd.path / "data" / "rms").string(),
                                                 "assets/rms", "rms"}));

    restoreFrom("{\"files\": {\"_k.rms\": \"" + base64Encode("abc") + "\"}}");
    EXPECT_EQ(test::readText(rmsDir() / "_k.rms"), "abc");
    EXPECT_EQ(test::readText(cwd.path / "assets" / "rms" / "_k.rms"), "abc");
    // The same content is written to every target.
    EXPECT_EQ(test::readText(cwd.path / "rms" / "_k.rms"), "abc");
}

TEST_F(CloudRestoreTest, RequestAndCancel) {
    loggedIn();
    // No backup is known, so the request stays connected and only sets a message id.
    CloudSave::requestRestore();
    EXPECT_EQ(CloudSave::getState(), kCloudConnected);
    {
        std::lock_guard<std::mutex> lock(cloudSession().mutex);
        EXPECT_EQ(cloudSession().statusMsgId, 6);
        cloudSession().backup.exists = true;
    }
    CloudSave::requestRestore();
    // With a known backup the request moves to confirmation, and cancelling returns to connected.
    EXPECT_EQ(CloudSave::getState(), kCloudConfirmRestore);
    CloudSave::cancelRestore();
    EXPECT_EQ(CloudSave::getState(), kCloudConnected);
}

// ---- local summary and date

TEST_F(CloudBackupTest, SummaryReadsClassesAndLevels) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> files;
        const char* expected;
    };
    // A level of 100 drops the level but keeps the class. A slot record of 11 bytes, an empty
    // store, or a record cut short by the substr(0, 14) keeps only the slot label. A file that
    // cannot be parsed still yields its character name, slots always come before characters, and
    // the audio-volume store alone counts as no save.
    const Case cases[] = {
        {"slot with class and level", {{"XF48409.rms", rmsImage({slotRecord(1, 42)})}}, "Slot 1: Knight Lv.42"},
        {"unknown class keeps the level", {{"XF48410.rms", rmsImage({slotRecord(3, 7)})}}, "Slot 2 Lv.7"},
        {"level out of range", {{"XF48411.rms", rmsImage({slotRecord(2, 100)})}}, "Slot 3: Rogue"},
        {"short slot record", {{"XF48409.rms", rmsImage({std::string(11, '\x10')})}}, "Slot 1"},
        {"empty store", {{"XF48409.rms", rmsImage({})}}, "Slot 1"},
        {"record shorter than its length", {{"XF48409.rms", rmsImage({slotRecord(1, 4)}).substr(0, 14)}}, "Slot 1"},
        {"garbage file", {{"_k.rms", "xy"}}, "Rarer"},
        {"characters", {{"_k.rms", rmsImage({characterRecord(5)})}, {"_w.rms", rmsImage({characterRecord(0)})}},
         "Rarer Lv.5, Zerova"},
        {"slots then characters in order",
         {{"_s.rms", rmsImage({characterRecord(12)})}, {"XF48409.rms", rmsImage({slotRecord(0, 3)})}},
         "Slot 1: Berserker Lv.3, Rivi Lv.12"},
        {"other stores only", {{"XF48626.rms", "x"}}, "Save Local"},
        {"audio volume only", {{"sktAudioVolume.rms", "x"}}, "No local save"},
        {"nothing", {}, "No local save"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty directory.
        fs::remove_all(rmsDir());
        fs::create_directories(rmsDir());
        for (const auto& [name, content] : c.files) put(name, content);
        EXPECT_EQ(getLocalSavesSummary(rmsDir().string()), c.expected);
    }
    // Labels stay; row 31 and the class names follow the language.
    settings().language = "es";
    fs::remove_all(rmsDir());
    put("XF48409.rms", rmsImage({slotRecord(2, 8)}));
    // The Slot label stays in English while the class name and the level abbreviation change with
    // the language.
    EXPECT_EQ(getLocalSavesSummary(rmsDir().string()), "Slot 1: P\xC3\xAD" "caro Nv.8");
}

TEST_F(CloudBackupTest, LocalDateIsTheNewestSave) {
    // An empty directory has no date.
    EXPECT_EQ(getLocalSavesDate(rmsDir().string()), "");
    auto touch = [&](const char* name, time_t t) {
        put(name, "x");
        // utime sets both access and modification time to t, and the date comes from the
        // modification time.
        struct utimbuf times{t, t};
        utime((rmsDir() / name).c_str(), &times);
    };
    touch("other.rms", 1709251200 + 86400);  // 2024-03-02
    // With no known save, the newest file of any name gives the date, shown in UTC because of the
    // fixture's TZ.
    EXPECT_EQ(getLocalSavesDate(rmsDir().string()), "2024-03-02 00:00");
    touch("_k.rms", 1709251200 + 3600 + 120);  // a known save wins over newer others
    touch("XF48409.rms", 1709251200);
    // Once a known save exists, other.rms is ignored even though it is newer; 3600 + 120 seconds
    // after the base gives the time 01:02.
    EXPECT_EQ(getLocalSavesDate(rmsDir().string()), "2024-03-01 01:02");
}

}  // namespace
}  // namespace zr
