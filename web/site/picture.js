// A picture file to the pixel values it stores: straight RGBA bytes, row by row from the top, with
// no colour profile applied, so that a screenshot tagged Display P3 gives the same bytes as the
// desktop's decoders read from it.
export async function picturePixels(blob) {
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
        return { width, height, pixels: data };
    } finally {
        bitmap.close();
    }
}
