// Window, presentation and frame pacing.
//
// TODO: the SDL window, renderer and framebuffer texture are not built yet;
// until then the host starts without a window and the game loop ends right
// after the boot.

#include <SDL.h>

#include <cstdio>

#include "platform/framebuffer.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "vm/log.h"

namespace zr {

uint32_t g_screenBuffer[kScreenBufferPixels];
int g_screenWidth = 240;
int g_screenHeight = 320;

static bool s_quit = false;
static std::string s_osdMessage;
static uint32_t s_osdExpireTime = 0;
static VM* s_lastVm = nullptr;

bool Platform::init(int) {
    loadSettings();
    return true;
}

void Platform::present() {}

void Platform::framePacerWait() {}

void Platform::shutdown() {}

bool Platform::pollEvents(VM& vm) {
    s_lastVm = &vm;
    if (!s_quit) boot_log("[Platform] Nenhuma janela disponível nesta versão; encerrando após a inicialização.\n");
    s_quit = true;
    return false;
}

void Platform::updateViewport(VM& vm) { s_lastVm = &vm; }

void Platform::showOsdMessage(const std::string& text) {
    s_osdMessage = text;
    s_osdExpireTime = SDL_GetTicks() + 2500;
    printf("[OSD] %s\n", text.c_str());
}

void Platform::requestQuit() { s_quit = true; }
bool Platform::shouldQuit() { return s_quit; }

}  // namespace zr
