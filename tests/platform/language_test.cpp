// Interface languages: codes and their table column, the translation
// tables, the switch with its settings save and OSD line, and the asset
// reader's language directory following the switch.

#include <set>

#include "platform/host_fixture.h"
#include "platform/localization.h"
#include "platform/ui_text.h"

using namespace zr;
using namespace zr::test;

namespace {

// Fixture over HostTest, whose settings(), settingsText(), writeSettings() and hostWindow() reach
// the shared host state that each test below changes.
class LanguageTest : public HostTest {
protected:
    // Returns the saved "language=..." line without its newline, or "" when the settings text has
    // none; a last line with no newline still comes back whole, because substr clamps the
    // too-large length to the end of the text.
    std::string languageLine() {
        const std::string text = settingsText();
        const size_t at = text.find("language=");
        return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
    }
};

TEST_F(LanguageTest, CodesGiveTheirColumnAndDisplayName) {
    struct Case {
        const char* code;
        int index;
        const char* display;
    };
    const Case cases[] = {
        {"pt", 0, "PT-BR"}, {"pt_br", 0, "PT-BR"}, {"en", 1, "English"}, {"it", 2, "it"},
        {"es", 3, "es"},    {"fr", 0, "fr"},       {"EN", 0, "EN"},      {"", 0, ""},
    };
    // Each code is written straight into the settings, not through setLanguage, so unsupported
    // codes stay as they are: they read column 0 but display as their own code, and the match is
    // case-sensitive ("EN" is not English).
    for (const Case& c : cases) {
        settings().language = c.code;
        EXPECT_EQ(getLangIndex(), c.index) << c.code;
        EXPECT_EQ(Platform::getLanguageDisplayName(), c.display) << c.code;
        EXPECT_EQ(Platform::getLanguageDisplayName(c.code), c.display) << c.code;
        EXPECT_EQ(Platform::getCurrentLanguage(), c.code);
    }
}

TEST_F(LanguageTest, EveryMessageHasFourTextsInsideTheFontRange) {
    auto check = [](const char* const* table, int rows, const char* name) {
        // The tables are flat and row-major with kLanguageCount entries per row; the messages use
        // i / 4 and i % 4 for row and column, which assumes four languages.
        for (int i = 0; i < rows * kLanguageCount; i++) {
            ASSERT_NE(table[i], nullptr) << name << " row " << i / 4 << " column " << i % 4;
            const std::string text = table[i];
            EXPECT_FALSE(text.empty()) << name << " row " << i / 4;
            // The interface font holds code points 32..255 only.
            for (size_t at = 0; at < text.size();) {
                // nextCodePoint moves `at` past the decoded sequence; the loop has no increment of
                // its own and relies on that to finish.
                const uint32_t cp = nextCodePoint(text, at);
                EXPECT_TRUE(cp >= 32 && cp <= 255) << name << " row " << i / 4 << ": " << text;
            }
        }
    };
    check(s_translations, kTranslationRows, "s_translations");
    check(s_updateTranslations, kUpdateTranslationRows, "s_updateTranslations");
}

TEST_F(LanguageTest, LookupsFollowTheCurrentLanguage) {
    struct Case {
        const char* code;
        int row;
        const char* text;
    };
    // Codes without a column of their own read column 0 ("fr" gives the Portuguese "FECHAR"), and
    // rows outside 0..kTranslationRows-1 give "" rather than failing. Escaped literals are split
    // where the next character is a hex digit, so the escape cannot absorb it.
    const Case rows[] = {
        {"pt", 0, "GOOGLE DRIVE - CLOUD SAVE"},
        {"es", 0, "GOOGLE DRIVE - CLOUD SAVE"},
        {"en", 6, "No cloud backup found."},
        {"pt_br", 6, "Nenhum backup encontrado na nuvem."},
        {"it", 4, "LOCALE (%s):"},
        {"it", 31, " Liv."},
        {"es", 32, "\xC2\xA1Google Drive conectado!"},
        {"en", 37, "Error downloading save from cloud."},
        {"fr", 25, "FECHAR"},
        {"es", 38, "No se pudo guardar la partida (\xC2\xBF" "disco lleno?)"},
        {"en", 39, "Could not write the settings."},
        {"en", kTranslationRows, ""},
        {"en", -1, ""},
    };
    for (const Case& c : rows) {
        settings().language = c.code;
        EXPECT_STREQ(translation(c.row), c.text) << c.code << " row " << c.row;
    }

    struct UpdateCase {
        const char* code;
        UpdateStr id;
        const char* text;
    };
    const UpdateCase updates[] = {
        {"pt", UpdateStr::UpdateAvailable, "ATUALIZA\xC3\x87\xC3\x83O DISPON\xC3\x8DVEL"},
        {"en", UpdateStr::UpdateAvailable, "UPDATE AVAILABLE"},
        {"it", UpdateStr::AppWillRestart, "L'applicazione verr\xC3\xA0 riavviata."},
        {"es", UpdateStr::FileInstalled, "\xC2\xA1" "Archivo instalado con \xC3\xA9xito!"},
        {"en", UpdateStr::UpdateFailed, "Could not complete update."},
        {"es", UpdateStr::Close, "CERRAR"},
        {"pt", UpdateStr::Close, "FECHAR"},
    };
    // tr looks up s_updateTranslations by the UpdateStr value; the message prints that value as
    // the row.
    for (const UpdateCase& c : updates) {
        settings().language = c.code;
        EXPECT_STREQ(tr(c.id), c.text) << c.code << " row " << int(c.id);
    }
}

TEST_F(LanguageTest, SetLanguageTakesOnlyPortugueseAndEnglish) {
    struct Step {
        const char* code;
        const char* stored;  // what the language is afterwards
        bool saves;
    };
    // Only Portuguese ("pt", or "pt_br" stored as "pt") and English are taken; any other code
    // keeps the previous language and writes nothing.
    const Step steps[] = {
        {"en", "en", true}, {"pt_br", "pt", true}, {"it", "pt", false}, {"en", "en", true},
        {"es", "en", false}, {"xx", "en", false}, {"pt", "pt", true},
    };
    for (const Step& s : steps) {
        std::error_code ec;
        // The file is removed before each step, so its presence afterwards shows whether this step
        // saved; the error_code overload keeps a missing file from throwing.
        fs::remove(settingsFile(), ec);
        Platform::setLanguage(s.code);
        EXPECT_EQ(Platform::getCurrentLanguage(), s.stored) << s.code;
        EXPECT_EQ(fs::exists(settingsFile()), s.saves) << s.code;
        if (s.saves) {
            EXPECT_EQ(languageLine(), std::string("language=") + s.stored);
        }
    }
}

TEST_F(LanguageTest, NextAndPreviousToggleBetweenPortugueseAndEnglish) {
    // Italian comes only from the settings file; the switch leaves it for
    // Portuguese, then alternates.
    writeSettings("[Localization]\nlanguage=it\n");
    loadSettings();
    ASSERT_EQ(Platform::getCurrentLanguage(), "it");

    // Each OSD message is also echoed to stdout as "[OSD] ...", which is captured here to check
    // all three in order; the "Idioma:" prefix stays the same whatever the language.
    testing::internal::CaptureStdout();
    Platform::nextLanguage(nullptr);
    EXPECT_EQ(Platform::getCurrentLanguage(), "pt");
    EXPECT_EQ(languageLine(), "language=pt");
    EXPECT_EQ(hostWindow().osdMessage, "Idioma: PT-BR");

    Platform::nextLanguage(nullptr);
    EXPECT_EQ(Platform::getCurrentLanguage(), "en");
    EXPECT_EQ(languageLine(), "language=en");
    EXPECT_EQ(hostWindow().osdMessage, "Idioma: English");

    Platform::prevLanguage(nullptr);
    EXPECT_EQ(Platform::getCurrentLanguage(), "pt");
    EXPECT_EQ(languageLine(), "language=pt");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[OSD] Idioma: PT-BR\n[OSD] Idioma: English\n[OSD] Idioma: PT-BR\n"), std::string::npos) << out;

    // The saved choice is what the next start reads.
    settings().language = "es";
    loadSettings();
    EXPECT_EQ(Platform::getCurrentLanguage(), "pt");

    settings().language = "pt_br";  // the alias counts as Portuguese
    Platform::nextLanguage(nullptr);
    EXPECT_EQ(Platform::getCurrentLanguage(), "en");
}

// readAsset prefers lang/pt_br/ for Portuguese and lang/en/ for English, drops a leading "/" or
// "assets/", and falls back to the plain path when the translated file is missing or empty.
TEST_F(LanguageTest, GameTextsAreReadFromTheCurrentLanguage) {
    writeText("lang/pt_br/t/com.tdf", "pt-com");
    writeText("lang/en/t/com.tdf", "en-com");
    writeText("t/com.tdf", "plain-com");
    writeText("lang/en/itm/03", "en-item");
    writeText("lang/pt_br/m/m/01.m", "pt-map");
    writeText("m/m/01.m", "plain-map");
    writeText("lang/en/t/empty.tdf", "");
    writeText("t/empty.tdf", "plain-empty");
    auto read = [](const char* name) {
        std::vector<uint8_t> b = Platform::readAsset(name);
        return std::string(b.begin(), b.end());
    };

    EXPECT_EQ(read("t/com.tdf"), "pt-com");
    EXPECT_EQ(read("/t/com.tdf"), "pt-com");
    EXPECT_EQ(read("m/m/01.m"), "pt-map");
    Platform::nextLanguage(nullptr);
    EXPECT_EQ(read("t/com.tdf"), "en-com");
    EXPECT_EQ(read("assets/t/com.tdf"), "en-com");
    EXPECT_EQ(read("itm/03"), "en-item");
    // Nothing translated: the plain file.
    EXPECT_EQ(read("m/m/01.m"), "plain-map");
    EXPECT_EQ(read("t/empty.tdf"), "plain-empty");
    Platform::nextLanguage(nullptr);
    EXPECT_EQ(read("t/com.tdf"), "pt-com");
    // itm/03 exists only under lang/en and has no plain copy, so in Portuguese the read comes back
    // empty.
    EXPECT_EQ(read("itm/03"), "");
    // Only the game's language data is redirected.
    writeText("lang/pt_br/x/com.tdf", "not-redirected");
    // Only the game's own text directories are redirected; x/ is not, so the file under
    // lang/pt_br/x/ is never found.
    EXPECT_EQ(read("x/com.tdf"), "");
}

}  // namespace
