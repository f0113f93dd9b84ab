// javax.microedition.lcdui.Image: decoded (immutable) and blank (mutable)
// images, and the one Graphics of a mutable image.

#include <stb/stb_image.h>

#include <memory>
#include <string>

#include "midp/graphics.h"
#include "midp/midp.h"
#include "natives/natives.h"
#include "vm/host.h"

namespace zr {

static const char* const kImageClass = "javax/microedition/lcdui/Image";
static const char* const kGraphicsClass = "javax/microedition/lcdui/Graphics";

// The clip is reset only when there is a target image; a Graphics made with a null target skips
// that step.
GraphicsObj* newGraphics(VM& vm, ImageObj* target) {
    GraphicsObj* g = vm.alloc<GraphicsObj>(vm.mustClass(kGraphicsClass), Kind::GraphicsObj);
    g->target = target;
    if (target) g->resetClip();
    return g;
}

// Returns null rather than throwing for null data, a non-positive length, a declared size outside
// 1..kMaxImageSide, or a failed decode, so each caller picks its own exception. The result is
// always immutable.
ImageObj* decodeImageBytes(VM& vm, const uint8_t* data, int length) {
    if (!data || length <= 0) return nullptr;
    int w = 0, h = 0, comp = 0;
    // The size a file declares is checked before the decoder allocates for
    // it: a few damaged bytes could otherwise ask for gigabytes.
    if (!stbi_info_from_memory(data, length, &w, &h, &comp) || w < 1 || h < 1 || w > kMaxImageSide ||
        h > kMaxImageSide)
        return nullptr;
    // Asking for 4 components makes the decoder return RGBA whatever the file holds. The
    // unique_ptr frees the decoder's buffer on every return path.
    std::unique_ptr<stbi_uc, void (*)(void*)> rgba(stbi_load_from_memory(data, length, &w, &h, &comp, 4),
                                                   stbi_image_free);
    if (!rgba || w < 1 || h < 1) return nullptr;
    ImageObj* img = vm.alloc<ImageObj>(vm.mustClass(kImageClass), Kind::ImageObj);
    img->width = w;
    img->height = h;
    img->isMutable = false;
    // The product is taken in size_t, and the sides are already bounded by kMaxImageSide.
    const size_t n = size_t(w) * size_t(h);
    img->pixels.resize(n);
    const stbi_uc* p = rgba.get();
    for (size_t i = 0; i < n; i++, p += 4)
        img->pixels[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    return img;
}

static void Image_createImage_name(VM& vm, Value* args, Value* result) {
    Object* nameObj = nonNull(vm, args[0].ref);
    const std::string name = getStrUtf8(nameObj);
    // One leading '/' or '\' is dropped, so "/img/a.png" is looked up as "img/a.png".
    const std::string path = (!name.empty() && (name[0] == '/' || name[0] == '\\')) ? name.substr(1) : name;
    std::vector<uint8_t> bytes;
    // The VM's data directory is tried first, then the path as given.
    if (!vm.dataDir.empty()) bytes = host::readAsset(vm.dataDir + "/" + path);
    if (bytes.empty()) bytes = host::readAsset(path);
    if (bytes.empty()) vm.throwNew("java/io/IOException", "Image not found: " + name);
    // stb_image takes an int length; no real image comes near that size.
    ImageObj* img = bytes.size() > size_t(INT32_MAX) ? nullptr : decodeImageBytes(vm, bytes.data(), int(bytes.size()));
    if (!img) vm.throwNew("java/io/IOException", "Failed to decode image: " + name);
    result->ref = img;
}

static void Image_createImage_bytes(VM& vm, Value* args, Value* result) {
    Array* data = nonNull<Array>(vm, args[0].ref);
    const int32_t offset = args[1].i, length = args[2].i;
    // The sum is taken in 64 bits: offset 2000000000 plus length 2000000000 would overflow int32
    // and could pass the test.
    if (offset < 0 || length < 0 || int64_t(offset) + length > data->length)
        vm.throwNew("java/lang/ArrayIndexOutOfBoundsException", "");
    ImageObj* img = decodeImageBytes(vm, data->data() + offset, length);
    if (!img) vm.throwNew("java/lang/IllegalArgumentException", "Bad image bytes");
    result->ref = img;
}

static void Image_createImage_size(VM& vm, Value* args, Value* result) {
    const int32_t w = args[0].i, h = args[1].i;
    // A width or height of zero or less is rejected.
    if (w < 1 || h < 1) vm.throwNew("java/lang/IllegalArgumentException", "");
    ImageObj* img = vm.alloc<ImageObj>(vm.mustClass(kImageClass), Kind::ImageObj);
    img->width = w;
    img->height = h;
    img->isMutable = true;
    // A new mutable image starts as opaque white, 0xFFFFFFFF in every pixel.
    img->pixels.assign(size_t(w) * size_t(h), 0xFFFFFFFFu);
    result->ref = img;
}

static void Image_getGraphics(VM& vm, Value* args, Value* result) {
    ImageObj* img = nonNull<ImageObj>(vm, args[0].ref);
    if (!img->isMutable) vm.throwNew("java/lang/IllegalStateException", "Image is immutable");
    // The Graphics is made once and kept on the image, so every call returns the same object with
    // its clip and state.
    if (!img->graphics) img->graphics = newGraphics(vm, img);
    result->ref = img->graphics;
}

static void Image_getWidth(VM& vm, Value* args, Value* result) { result->i = nonNull<ImageObj>(vm, args[0].ref)->width; }

static void Image_getHeight(VM& vm, Value* args, Value* result) {
    result->i = nonNull<ImageObj>(vm, args[0].ref)->height;
}

// Each key is class, method name and JVM descriptor. The three createImage overloads differ only
// by descriptor.
static const NativeEntry kImageNatives[] = {
    {"javax/microedition/lcdui/Image.createImage:(Ljava/lang/String;)Ljavax/microedition/lcdui/Image;",
     Image_createImage_name},
    {"javax/microedition/lcdui/Image.createImage:([BII)Ljavax/microedition/lcdui/Image;", Image_createImage_bytes},
    {"javax/microedition/lcdui/Image.createImage:(II)Ljavax/microedition/lcdui/Image;", Image_createImage_size},
    {"javax/microedition/lcdui/Image.getGraphics:()Ljavax/microedition/lcdui/Graphics;", Image_getGraphics},
    {"javax/microedition/lcdui/Image.getWidth:()I", Image_getWidth},
    {"javax/microedition/lcdui/Image.getHeight:()I", Image_getHeight},
};

// Adds every entry of kImageNatives to the VM through registerTable.
void registerLcduiImage(VM& vm) { registerTable(vm, kImageNatives); }

}  // namespace zr
