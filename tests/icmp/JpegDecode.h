/*
 * Decodes JPEG bytes held in a string into a DecodedJpeg of packed RGB rows, reading them with
 * libjpeg from memory. libjpeg's error_exit is replaced by Jump, which formats the message into
 * the Error record and longjmps back to the setjmp in DecodeJpeg. There the decompressor is
 * destroyed and the image comes back with width and height -1 and that message.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <jpeglib.h>
#include <csetjmp>
#include <string>
#include <vector>

// Decodes JPEG file bytes with libjpeg into RGB pixels, for checking what the
// program wrote. Bytes libjpeg cannot read give width -1 and its message.
struct DecodedJpeg {
    int width = -1;
    int height = -1;
    std::vector<uint8_t> rgb;  // width * 3 bytes a row
    std::string error;

    const uint8_t* Pixel(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

namespace jpeg_decode_detail {
// manager must stay the first member, so that the jpeg_error_mgr pointer libjpeg keeps in
// info->err can be cast back to the whole Error.
struct Error {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

inline void Jump(j_common_ptr info) {
    auto* error = reinterpret_cast<Error*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}
}  // namespace jpeg_decode_detail

inline DecodedJpeg DecodeJpeg(const std::string& bytes) {
    DecodedJpeg image;
    jpeg_decode_detail::Error error;
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpeg_decode_detail::Jump;
    jpeg_create_decompress(&info);
    // Placed after jpeg_create_decompress, so the error path always has a created decompressor to
    // destroy.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        image.width = image.height = -1;
        image.error = error.message;
        return image;
    }
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    // Set before jpeg_start_decompress, so every pixel comes out as three bytes, matching the size
    // of the buffer resized below.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image.rgb.resize(static_cast<size_t>(info.output_width) * info.output_height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &image.rgb[static_cast<size_t>(info.output_scanline) * info.output_width * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    jpeg_destroy_decompress(&info);
    return image;
}
