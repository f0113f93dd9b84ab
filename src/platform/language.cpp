// The current interface language: its index, the switch (saved in the
// settings file and announced on the OSD) and the translation tables of the
// host's own dialogs.

#include <string>

#include "platform/host_internal.h"
#include "platform/localization.h"
#include "platform/platform.h"
#include "platform/settings.h"

namespace zr {

// The result is the column index into both tables, in their pt, en, it, es order. An unlisted code
// such as "fr" falls back to the Portuguese column 0.
int langIndexOf(const std::string& code) {
    if (code == "en") return 1;
    if (code == "it") return 2;
    if (code == "es") return 3;
    return 0;  // "pt", its alias "pt_br" and anything unknown
}

// Nothing is cached: each call reads the setting, so a switch by nextLanguage shows at the very
// next translation lookup.
int getLangIndex() { return langIndexOf(settings().language); }

// This overload tests a given code. The one below tests the saved setting.
static bool isPortuguese(const std::string& code) { return code == "pt" || code == "pt_br"; }

bool isPortuguese() { return isPortuguese(settings().language); }

// The stored code is returned as it is, so a settings file that says "pt_br" gives "pt_br" here.
std::string Platform::getCurrentLanguage() { return settings().language; }

// "pt" and "pt_br" both show as "PT-BR". "it" and "es" have no display name and come back as their
// raw codes.
std::string Platform::getLanguageDisplayName(const std::string& code) {
    if (isPortuguese(code)) return "PT-BR";
    if (code == "en") return "English";
    return code;
}

std::string Platform::getLanguageDisplayName() { return getLanguageDisplayName(settings().language); }

// Only Portuguese codes and "en" are accepted. "it" or "es" returns with neither the setting nor
// the file changed, and "pt_br" is stored as "pt".
void Platform::setLanguage(const std::string& code) {
    if (!isPortuguese(code) && code != "en") return;
    settings().language = isPortuguese(code) ? "pt" : code;
    saveSettings();
}

void Platform::nextLanguage(VM* vm) {
    // The switch toggles only between "pt" and "en". From "it" or "es", which are not Portuguese,
    // it goes to "en".
    const std::string next = isPortuguese(settings().language) ? "en" : "pt";
    if (vm) {
        // Java threads read the code in readAsset while they hold the lock.
        GilScope lock(*vm);
        settings().language = next;
    } else {
        settings().language = next;
    }
    // The new code is saved with or without a VM, so it is kept for the next run either way.
    saveSettings();
    // Without a VM only the setting and the file change. With one, reloadLanguage is handed the VM
    // to apply the new code.
    if (vm) reloadLanguage(*vm);
    // The display name is read after the switch, so the message names the new language. Its prefix
    // word is fixed and not taken from the tables.
    showOsdMessage("Idioma: " + getLanguageDisplayName());
}

// With only two languages in the cycle, going back is the same toggle as going forward.
void Platform::prevLanguage(VM* vm) { nextLanguage(vm); }

// ---- translation tables (columns pt, en, it, es; the order of the rows is
// the message number and must not change)

const char* const s_translations[kTranslationRows * kLanguageCount] = {
    /*  0 */ "GOOGLE DRIVE - CLOUD SAVE",
             "GOOGLE DRIVE - CLOUD SAVE",
             "GOOGLE DRIVE - CLOUD SAVE",
             "GOOGLE DRIVE - CLOUD SAVE",
    /*  1 */ "Sincronize seus dados de jogo entre",
             "Sync your game saves across",
             "Sincronizza i tuoi salvataggi tra",
             "Sincroniza tus partidas entre",
    /*  2 */ "PC, Android e Nintendo Switch!",
             "PC, Android and Nintendo Switch!",
             "PC, Android e Nintendo Switch!",
             "PC, Android y Nintendo Switch!",
    /*  3 */ "NUVEM (Google Drive):", "CLOUD (Google Drive):", "CLOUD (Google Drive):", "NUBE (Google Drive):",
    /*  4 */ "LOCAL (%s):", "LOCAL (%s):", "LOCALE (%s):", "LOCAL (%s):",
    /*  5 */ "Data: ", "Date: ", "Data: ", "Fecha: ",
    /*  6 */ "Nenhum backup encontrado na nuvem.",
             "No cloud backup found.",
             "Nessun backup trovato nel cloud.",
             "No se encontro copia en la nube.",
    /*  7 */ "Nenhum save local", "No local save", "Nessun salvataggio locale", "Ninguna partida local",
    /*  8 */ "Status: Desconectado", "Status: Disconnected", "Stato: Disconnesso", "Estado: Desconectado",
    /*  9 */ "STATUS: CONECTADO AO GOOGLE DRIVE",
             "STATUS: CONNECTED TO GOOGLE DRIVE",
             "STATO: CONNESSO A GOOGLE DRIVE",
             "ESTADO: CONECTADO A GOOGLE DRIVE",
    /* 10 */ "Solicitando codigo de acesso ao Google...",
             "Requesting access code from Google...",
             "Richiesta codice di accesso a Google...",
             "Solicitando codigo de acceso a Google...",
    /* 11 */ "1. No celular ou PC, acesse o link:",
             "1. On phone or PC, open the link:",
             "1. Su telefono o PC, apri il link:",
             "1. En celular o PC, entra al enlace:",
    /* 12 */ "2. Digite este codigo de autorizacao:",
             "2. Enter this authorization code:",
             "2. Inserisci questo codice di autorizzazione:",
             "2. Ingresa este codigo de autorizacion:",
    /* 13 */ "Aguardando confirmacao no navegador...",
             "Waiting for confirmation in browser...",
             "In attesa di conferma nel browser...",
             "Esperando confirmacion en el navegador...",
    /* 14 */ "Empacotando e enviando saves para o Google Drive...",
             "Packing and uploading saves to Google Drive...",
             "Invio dei salvataggi su Google Drive...",
             "Empaquetando y enviando partidas a Google Drive...",
    /* 15 */ "Backup enviado para o Google Drive com sucesso!",
             "Backup successfully uploaded to Google Drive!",
             "Backup caricato su Google Drive con successo!",
             "Copia enviada a Google Drive con exito!",
    /* 16 */ "Baixando save da nuvem e restaurando arquivos...",
             "Downloading cloud save and restoring files...",
             "Download del salvataggio e ripristino file...",
             "Descargando partida de la nube y restaurando...",
    /* 17 */ "Save restaurado com sucesso!",
             "Save successfully restored!",
             "Salvataggio ripristinato con successo!",
             "Partida restaurada con exito!",
    /* 18 */ "Autorizacao cancelada ou expirada.",
             "Authorization cancelled or expired.",
             "Autorizzazione annullata o scaduta.",
             "Autorizacion cancelada o expirada.",
    /* 19 */ "Conta desconectada.", "Account disconnected.", "Account disconnesso.", "Cuenta desconectada.",
    /* 20 */ "ATENCAO: RESTAURAR SAVE DA NUVEM",
             "WARNING: RESTORE CLOUD SAVE",
             "ATTENZIONE: RIPRISTINA DA CLOUD",
             "ATENCION: RESTAURAR DE LA NUBE",
    /* 21 */ "A restauracao substituira todos os saves locais",
             "Restoring will overwrite all local game saves",
             "Il ripristino sovrascrivera tutti i salvataggi locali",
             "La restauracion sobrescribira todas las partidas locales",
    /* 22 */ "pelos dados salvos na sua nuvem Google Drive.",
             "with the backup stored on your Google Drive.",
             "con i dati salvati sul tuo Google Drive.",
             "con los datos guardados en tu Google Drive.",
    /* 23 */ "Se estiver em partida, o jogo sera reiniciado.",
             "If in-game, the match will be cleanly reset.",
             "Se sei in partita, il gioco sara riavviato.",
             "Si estas en partida, el juego se reiniciara.",
    /* 24 */ "CONECTAR", "CONNECT", "CONNETTI", "CONECTAR",
    /* 25 */ "FECHAR", "CLOSE", "CHIUDI", "CERRAR",
    /* 26 */ "CANCELAR", "CANCEL", "ANNULLA", "CANCELAR",
    /* 27 */ "ENVIAR BACKUP", "UPLOAD BACKUP", "CARICA BACKUP", "SUBIR COPIA",
    /* 28 */ "RESTAURAR", "RESTORE", "RIPRISTINA", "RESTAURAR",
    /* 29 */ "CONFIRMAR", "CONFIRM", "CONFERMA", "CONFIRMAR",
    /* 30 */ "DESCONECTAR", "DISCONNECT", "DISCONNETTI", "DESCONECTAR",
    /* 31 */ " Nv.", " Lv.", " Liv.", " Nv.",
    /* 32 */ "Google Drive conectado!",
             "Google Drive connected!",
             "Google Drive connesso!",
             "¡Google Drive conectado!",
    /* 33 */ "Conta Google Drive desconectada.",
             "Google Drive account disconnected.",
             "Account Google Drive disconnesso.",
             "Cuenta Google Drive desconectada.",
    /* 34 */ "Backup na nuvem realizado com sucesso!",
             "Cloud backup completed successfully!",
             "Backup su cloud completato con successo!",
             "¡Copia en la nube completada con exito!",
    /* 35 */ "Erro ao enviar backup para a nuvem.",
             "Error uploading backup to cloud.",
             "Errore caricamento backup su cloud.",
             "Error al subir copia a la nube.",
    /* 36 */ "Save restaurado da nuvem!",
             "Save restored from cloud!",
             "Salvataggio ripristinato dal cloud!",
             "¡Partida restaurada de la nube!",
    /* 37 */ "Erro ao baixar save da nuvem.",
             "Error downloading save from cloud.",
             "Errore download save da cloud.",
             "Error al descargar partida de la nube.",
    /* 38 */ "Nao foi possivel gravar o save (disco cheio?)",
             "Could not write the save (disk full?)",
             "Impossibile scrivere il salvataggio (disco pieno?)",
             "No se pudo guardar la partida (¿disco lleno?)",
    /* 39 */ "Nao foi possivel gravar as configuracoes.",
             "Could not write the settings.",
             "Impossibile scrivere le impostazioni.",
             "No se pudieron guardar los ajustes.",
    /* 40 */ "Captura salva: ", "Screenshot saved: ", "Screenshot salvato: ", "Captura guardada: ",
    /* 41 */ "Nao foi possivel salvar a captura.",
             "Could not save the screenshot.",
             "Impossibile salvare lo screenshot.",
             "No se pudo guardar la captura.",
    /* 42 */ "Nao foi possivel carregar o SoundFont; usando o incluso.",
             "Could not load the SoundFont; using the bundled one.",
             "Impossibile caricare il SoundFont; uso quello incluso.",
             "No se pudo cargar el SoundFont; se usa el incluido.",
    /* 43 */ "Escala: Suave (linear)",
             "Scaling: Smooth (linear)",
             "Scala: Morbida (lineare)",
             "Escalado: Suave (lineal)",
    /* 44 */ "Escala: Nitida (pixel mais proximo)",
             "Scaling: Sharp (nearest pixel)",
             "Scala: Nitida (pixel piu vicino)",
             "Escalado: Nitido (pixel mas cercano)",
    /* 45 */ "Escala: Multiplo inteiro (pixels exatos)",
             "Scaling: Integer multiple (exact pixels)",
             "Scala: Multiplo intero (pixel esatti)",
             "Escalado: Multiplo entero (pixeles exactos)",
};

// This table has the same layout as s_translations: one row per UpdateStr value, with the columns
// in langIndexOf's order. Adding a language means adding a string to every row of both tables, in
// the same column position.
const char* const s_updateTranslations[kUpdateTranslationRows * kLanguageCount] = {
    /*  0 */ "ATUALIZAÇÃO DISPONÍVEL", "UPDATE AVAILABLE", "AGGIORNAMENTO DISPONIBILE", "ACTUALIZACIÓN DISPONIBLE",
    /*  1 */ "AVISO IMPORTANTE:", "IMPORTANT NOTICE:", "AVVISO IMPORTANTE:", "AVISO IMPORTANTE:",
    /*  2 */ "Salve o jogo antes de prosseguir.",
             "Save your game before proceeding.",
             "Salva il gioco prima di procedere.",
             "Guarda tu partida antes de continuar.",
    /*  3 */ "O aplicativo será reiniciado.",
             "The application will restart.",
             "L'applicazione verrà riavviata.",
             "La aplicación se reiniciará.",
    /*  4 */ "ATUALIZAR", "UPDATE", "AGGIORNA", "ACTUALIZAR",
    /*  5 */ "CANCELAR", "CANCEL", "ANNULLA", "CANCELAR",
    /*  6 */ "BAIXANDO ATUALIZAÇÃO", "DOWNLOADING UPDATE", "SCARICAMENTO IN CORSO", "DESCARGANDO ACTUALIZACIÓN",
    /*  7 */ "Aguarde... Não feche o jogo.",
             "Please wait... Do not close the game.",
             "Attendere... Non chiudere il gioco.",
             "Espere... No cierre el juego.",
    /*  8 */ "ATUALIZAÇÃO CONCLUÍDA", "UPDATE COMPLETE", "AGGIORNAMENTO COMPLETATO", "ACTUALIZACIÓN COMPLETADA",
    /*  9 */ "Arquivo instalado com sucesso!",
             "File installed successfully!",
             "File installato con successo!",
             "¡Archivo instalado con éxito!",
    /* 10 */ "Reinicie para aplicar a nova versão.",
             "Restart to apply the new version.",
             "Riavvia per applicare la nuova versione.",
             "Reinicia para aplicar la nueva versión.",
    /* 11 */ "REINICIAR", "RESTART", "RIAVVIA", "REINICIAR",
    /* 12 */ "AVISO DE ATUALIZAÇÃO", "UPDATE NOTICE", "AVVISO DI AGGIORNAMENTO", "AVISO DE ACTUALIZACIÓN",
    /* 13 */ "Não foi possível concluir a atualização.",
             "Could not complete update.",
             "Impossibile completare l'aggiornamento.",
             "No se pudo completar la actualización.",
    /* 14 */ "FECHAR", "CLOSE", "CHIUDI", "CERRAR",
};

// The row is turned into a flat index of row times the language count plus the column. With the
// four columns each row shows, row 5 in English is element 5*4+1 = 21, "Date: ".
const char* translation(int row) {
    // A row outside the table gives an empty string rather than null, so callers can print the
    // result without a check.
    if (row < 0 || row >= kTranslationRows) return "";
    return s_translations[row * kLanguageCount + getLangIndex()];
}

const char* tr(UpdateStr id) {
    // The enum value is the row number, so the order of UpdateStr and the order of the rows in the
    // table must match.
    const int row = static_cast<int>(id);
    // This guards against an enum value beyond the table, for example a value added to UpdateStr
    // without a matching row. The result is "" rather than a read past the array.
    if (row < 0 || row >= kUpdateTranslationRows) return "";
    return s_updateTranslations[row * kLanguageCount + getLangIndex()];
}

}  // namespace zr
