/*
 * Compresses RGB pixels to JPEG bytes with libjpeg and writes them to a file. Compress sets up two
 * things: an error manager whose error_exit jumps back to a setjmp point instead of ending the
 * process, and a destination manager that appends each filled 4096-byte buffer to a caller-owned
 * string. EncodeJpeg rejects empty sizes itself and turns any library failure into a KordaxError
 * whose second line holds the library's message. WriteJpegFile passes the bytes to
 * WriteFileReplacing.
 */
#include "icmp/widgets/JpegWriter.h"

#include "platform/FileSystem.h"
#include "platform/KordaxError.h"
#include "util/widgets/QtText.h"

#include <QCoreApplication>

#include <jpeglib.h>
#include <csetjmp>
#include <cstdio>

namespace {
// libjpeg's own error handler ends the process; ours jumps back to the caller.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The library's text is stored before the jump, because Compress reports it after destroying the
// compressor.
void JumpOnError(j_common_ptr info) {
    auto* error = reinterpret_cast<ErrorJump*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// Collects the compressed bytes in a string the caller owns, so nothing the
// library allocated outlives a failed compression.
struct StringDestination {
    jpeg_destination_mgr manager;
    std::string* bytes;
    // Staging area the library writes into before its contents are appended to the caller's
    // string.
    JOCTET buffer[4096];
};

void StartBuffer(j_compress_ptr info) {
    auto* d = reinterpret_cast<StringDestination*>(info->dest);
    d->manager.next_output_byte = d->buffer;
    d->manager.free_in_buffer = sizeof d->buffer;
}

// Called when the library has filled the whole buffer: all 4096 bytes are appended, and the buffer
// starts over from its beginning.
boolean FlushFullBuffer(j_compress_ptr info) {
    auto* d = reinterpret_cast<StringDestination*>(info->dest);
    d->bytes->append(reinterpret_cast<const char*>(d->buffer), sizeof d->buffer);
    StartBuffer(info);
    return TRUE;
}

void FlushLastBuffer(j_compress_ptr info) {
    auto* d = reinterpret_cast<StringDestination*>(info->dest);
    // Only the used part goes out: 4096 minus what is still free; e.g. 1000 bytes free appends
    // 3096.
    d->bytes->append(reinterpret_cast<const char*>(d->buffer), sizeof d->buffer - d->manager.free_in_buffer);
}

// Only plain C objects live between setjmp and longjmp: no destructor is skipped.
bool Compress(const uint8_t* rgb, int width, int height, size_t stride, std::string* bytes, char* message) {
    jpeg_compress_struct info;
    ErrorJump error;
    StringDestination destination;
    destination.manager.init_destination = StartBuffer;
    destination.manager.empty_output_buffer = FlushFullBuffer;
    destination.manager.term_destination = FlushLastBuffer;
    destination.bytes = bytes;
    info.err = jpeg_std_error(&error.manager);
    // Set after jpeg_std_error, which fills in the library's own handlers, so this one takes their
    // place.
    error.manager.error_exit = JumpOnError;
    error.message[0] = '\0';
    jpeg_create_compress(&info);
    // setjmp returns 0 when first set up and 1 after JumpOnError's longjmp, so this branch runs
    // only on a library error and frees the compressor's memory.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", error.message);
        return false;
    }
    info.dest = &destination.manager;
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // The row starts at next_scanline times stride, so padded rows are skipped; libjpeg's row
        // type is non-const, hence the cast.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(info.next_scanline) * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}
}  // namespace

std::string EncodeJpeg(const uint8_t* rgb, int width, int height, size_t stride) {
    std::string bytes;
    char message[JMSG_LENGTH_MAX] = {};
    // The reason on a line of its own (CR LF): ours, or the library's own words.
    auto failed = [](const QString& reason) {
        const QString headline = QCoreApplication::translate("JpegWriter", "Unable to make the JPEG picture !");
        return KordaxError(FromQString(headline + QStringLiteral("\r\n") + reason));
    };
    // Checked before the library is called, so the reason given is this code's own translated
    // text.
    if (width <= 0 || height <= 0)
        throw failed(QCoreApplication::translate("JpegWriter", "The picture has no pixels."));
    if (!Compress(rgb, width, height, stride, &bytes, message))
        throw failed(ToQString(message));
    return bytes;
}

void WriteJpegFile(const std::string& path, const uint8_t* rgb, int width, int height, size_t stride) {
    WriteFileReplacing(path, EncodeJpeg(rgb, width, height, stride), false);
}
