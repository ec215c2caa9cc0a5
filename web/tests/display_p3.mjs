// A PNG's bytes tagged as Display P3: the same pixels with an iCCP chunk holding a small ICC
// profile (P3 primaries, D50-adapted, gamma 2.2 curves), as a phone that shoots in P3 writes them.
import { deflateSync } from "node:zlib";

const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
});

function crc32(bytes) {
    let c = 0xffffffff;
    for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    out.write(type, 4, "latin1");
    data.copy(out, 8);
    out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
    return out;
}

function s15Fixed16(value) {
    const out = Buffer.alloc(4);
    out.writeInt32BE(Math.round(value * 65536));
    return out;
}

function xyzTag(x, y, z) {
    return Buffer.concat([Buffer.from("XYZ \0\0\0\0", "latin1"), s15Fixed16(x), s15Fixed16(y), s15Fixed16(z)]);
}

function curveTag(gamma) {
    const out = Buffer.alloc(14);
    out.write("curv", 0, "latin1");
    out.writeUInt32BE(1, 8);
    out.writeUInt16BE(Math.round(gamma * 256), 12);
    return Buffer.concat([out, Buffer.alloc(2)]);  // padded to four bytes
}

function descTag(text) {
    const ascii = Buffer.from(text + "\0", "latin1");
    const head = Buffer.alloc(12);
    head.write("desc", 0, "latin1");
    head.writeUInt32BE(ascii.length, 8);
    const body = Buffer.concat([head, ascii, Buffer.alloc(4 + 4 + 2 + 1 + 67)]);
    return Buffer.concat([body, Buffer.alloc((4 - (body.length % 4)) % 4)]);
}

export function displayP3Profile() {
    const tags = [
        ["desc", descTag("Display P3")],
        ["wtpt", xyzTag(0.9642, 1.0, 0.8249)],
        ["rXYZ", xyzTag(0.5151, 0.2412, -0.0011)],
        ["gXYZ", xyzTag(0.2919, 0.6922, 0.0419)],
        ["bXYZ", xyzTag(0.1571, 0.0666, 0.7841)],
        ["rTRC", curveTag(2.2)],
        ["gTRC", curveTag(2.2)],
        ["bTRC", curveTag(2.2)],
    ];
    const tableSize = 4 + 12 * tags.length;
    let offset = 128 + tableSize;
    const table = Buffer.alloc(tableSize);
    table.writeUInt32BE(tags.length, 0);
    tags.forEach(([signature, data], i) => {
        table.write(signature, 4 + 12 * i, "latin1");
        table.writeUInt32BE(offset, 8 + 12 * i);
        table.writeUInt32BE(data.length, 12 + 12 * i);
        offset += data.length;
    });
    const header = Buffer.alloc(128);
    header.writeUInt32BE(offset, 0);
    header.writeUInt32BE(0x02100000, 8);  // version 2.1
    header.write("mntrRGB XYZ ", 12, "latin1");
    header.write("acsp", 36, "latin1");
    header.writeUInt32BE(0, 64);          // perceptual
    s15Fixed16(0.9642).copy(header, 68);  // the D50 illuminant
    s15Fixed16(1.0).copy(header, 72);
    s15Fixed16(0.8249).copy(header, 76);
    return Buffer.concat([header, table, ...tags.map(([, data]) => data)]);
}

// png with an iCCP chunk naming the Display P3 profile right after its IHDR chunk.
export function tagAsDisplayP3(png) {
    const ihdrEnd = 8 + 12 + png.readUInt32BE(8);
    const name = Buffer.from("Display P3\0\0", "latin1");  // the name, then compression method 0
    const iccp = chunk("iCCP", Buffer.concat([name, deflateSync(displayP3Profile())]));
    return Buffer.concat([png.subarray(0, ihdrEnd), iccp, png.subarray(ihdrEnd)]);
}
