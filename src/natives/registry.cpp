#include "natives/natives.h"

namespace zr {

void VM::registerNatives() {
    registerJavaLangObject(*this);
    registerJavaLangString(*this);
    registerJavaLangSystem(*this);
    registerJavaLangFloat(*this);
    registerJavaLangThread(*this);
    registerJavaUtil(*this);
    registerJavaIo(*this);
    registerGameHooks(*this);
}

}  // namespace zr
