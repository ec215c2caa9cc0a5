// A picture file to the pixel values it stores: straight RGBA bytes, row by row from the top, with
// no colour profile applied, so that a screenshot tagged Display P3 gives the same bytes as the
// desktop's decoders read from it. The bytes go straight into the buffer that bufferFor(width,
// height) gives (the core's own memory), with no copy between.
export async function decodePicture(blob, bufferFor) {
    if (await decoderTakes(blob.type)) {
        try {
            return await decodeWithDecoder(blob, bufferFor);
        } catch {
            // a browser that decodes but cannot convert the frame: the canvas can
        }
    }
    return decodeWithCanvas(blob, bufferFor);
}

async function decoderTakes(type) {
    return typeof ImageDecoder === "function" && type !== "" &&
        (await ImageDecoder.isTypeSupported(type).catch(() => false));
}

// The image decoder hands the frame over whole, where a canvas would premultiply and then
// divide again on the way out: half the time for a tall phone's screenshot.
async function decodeWithDecoder(blob, bufferFor) {
    const decoder = new ImageDecoder({
        data: await blob.arrayBuffer(),
        type: blob.type,
        colorSpaceConversion: "none",
        premultiplyAlpha: "none",
    });
    try {
        const { image } = await decoder.decode();
        try {
            const width = image.displayWidth;
            const height = image.displayHeight;
            await image.copyTo(bufferFor(width, height), { format: "RGBA" });
            return { width, height };
        } finally {
            image.close();
        }
    } finally {
        decoder.close();
    }
}

async function decodeWithCanvas(blob, bufferFor) {
    const bitmap = await createImageBitmap(blob, {
        colorSpaceConversion: "none",
        premultiplyAlpha: "none",
    });
    try {
        const { width, height } = bitmap;
        const canvas = typeof OffscreenCanvas === "function"
            ? new OffscreenCanvas(width, height)
            : Object.assign(document.createElement("canvas"), { width, height });
        const context = canvas.getContext("2d", { willReadFrequently: true, colorSpace: "srgb" });
        context.drawImage(bitmap, 0, 0);
        const data = context.getImageData(0, 0, width, height, { colorSpace: "srgb" }).data;
        bufferFor(width, height).set(data);
        return { width, height };
    } finally {
        bitmap.close();
    }
}
