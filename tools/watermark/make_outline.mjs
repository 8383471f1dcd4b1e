#!/usr/bin/env node
// Writes app/features/mail/AzMapOutline.cpp: the outline of Azerbaijan that the empty mail
// list paints as a faint watermark.
//
// Source: Natural Earth 1:10m admin-0 countries (public domain), as TopoJSON in the npm
// package "world-atlas". Nothing is downloaded at build or run time: install the package into
// a temporary folder once and point this script at it.
//
//   tmp=$(mktemp -d) && (cd "$tmp" && npm install --no-save world-atlas@2.0.2)
//   node tools/watermark/make_outline.mjs "$tmp/node_modules/world-atlas/countries-10m.json"
//
// Every polygon's outer ring is kept, the mainland first (holes are left out: the watermark is filled with the
// non-zero rule and an enclave would not show at its size anyway). Points are projected with
// Mercator, normalised to the outline's bounding box (x 0 west .. 1 east, y 0 north .. 1
// south), simplified and rounded to four decimals.

import fs from 'node:fs';
import path from 'node:path';
import url from 'node:url';

const COUNTRY_ID = '031'; // ISO 3166-1 numeric code of Azerbaijan
const TOLERANCE = 0.0015; // simplification tolerance, in normalised units

const source = process.argv[2];
if (!source) {
    console.error('usage: make_outline.mjs <world-atlas/countries-10m.json> [output.cpp]');
    process.exit(2);
}
const here = path.dirname(url.fileURLToPath(import.meta.url));
const output = process.argv[3] ?? path.join(here, '..', '..', 'app', 'features', 'mail', 'AzMapOutline.cpp');

const topology = JSON.parse(fs.readFileSync(source, 'utf8'));
const geometry = topology.objects.countries.geometries.find((g) => g.id === COUNTRY_ID);
if (!geometry) throw new Error(`country ${COUNTRY_ID} not found`);

// TopoJSON arcs: quantised, delta-encoded positions.
const [sx, sy] = topology.transform.scale;
const [tx, ty] = topology.transform.translate;
const arcs = topology.arcs.map((arc) => {
    let x = 0;
    let y = 0;
    return arc.map(([dx, dy]) => {
        x += dx;
        y += dy;
        return [x * sx + tx, y * sy + ty];
    });
});
const arcPoints = (index) => (index >= 0 ? arcs[index] : arcs[~index].slice().reverse());
const ring = (indexes) => {
    const points = [];
    for (const index of indexes) {
        const part = arcPoints(index);
        points.push(...(points.length ? part.slice(1) : part));
    }
    return points;
};

const polygons = geometry.type === 'MultiPolygon' ? geometry.arcs : [geometry.arcs];
const rings = polygons.map((polygon) => ring(polygon[0])); // outer rings only

const rad = (deg) => (deg * Math.PI) / 180;
const mercY = (lat) => Math.log(Math.tan(Math.PI / 4 + rad(lat) / 2));

let west = Infinity, east = -Infinity, south = Infinity, north = -Infinity;
for (const r of rings) {
    for (const [lon, lat] of r) {
        west = Math.min(west, lon);
        east = Math.max(east, lon);
        south = Math.min(south, lat);
        north = Math.max(north, lat);
    }
}
const top = mercY(north);
const bottom = mercY(south);
const normalised = rings.map((r) =>
    r.map(([lon, lat]) => [(lon - west) / (east - west), (top - mercY(lat)) / (top - bottom)]));

// Douglas-Peucker on a closed ring (first point equals the last). The points on the edges of
// the bounding box are always kept, so the simplified outline still spans 0..1 both ways.
function simplify(points, tolerance) {
    const keep = new Uint8Array(points.length);
    keep[0] = keep[points.length - 1] = 1;
    points.forEach(([x, y], i) => {
        if (x === 0 || x === 1 || y === 0 || y === 1) keep[i] = 1;
    });
    const anchors = [...keep.keys()].filter((i) => keep[i]);
    const stack = anchors.slice(1).map((b, k) => [anchors[k], b]);
    while (stack.length) {
        const [a, b] = stack.pop();
        const [ax, ay] = points[a];
        const [bx, by] = points[b];
        const dx = bx - ax, dy = by - ay;
        const length = Math.hypot(dx, dy);
        let worst = -1, index = -1;
        for (let i = a + 1; i < b; ++i) {
            const [px, py] = points[i];
            const d = length === 0 ? Math.hypot(px - ax, py - ay)
                                   : Math.abs(dy * px - dx * py + bx * ay - by * ax) / length;
            if (d > worst) { worst = d; index = i; }
        }
        if (worst > tolerance) {
            keep[index] = 1;
            stack.push([a, index], [index, b]);
        }
    }
    return points.filter((_, i) => keep[i]);
}

const round = (v) => Math.round(v * 10000) / 10000;
const simplified = normalised
    .map((r) => simplify(r, TOLERANCE).map(([x, y]) => [round(x), round(y)]))
    .map((r) => (r.length > 1 && r[0][0] === r.at(-1)[0] && r[0][1] === r.at(-1)[1] ? r.slice(0, -1) : r))
    .filter((r) => r.length >= 3);
// The mainland first, then the exclave and the islands in the source's order.
const largest = simplified.reduce((best, r, i) => (r.length > simplified[best].length ? i : best), 0);
simplified.unshift(...simplified.splice(largest, 1));

const aspect = rad(east - west) / (top - bottom);
const lines = [];
lines.push('// Generated by tools/watermark/make_outline.mjs from Natural Earth 1:10m admin-0');
lines.push('// countries (public domain), world-atlas 2.0.2. Do not edit by hand.');
lines.push(`// Bounds: ${west.toFixed(4)}..${east.toFixed(4)} E, ${south.toFixed(4)}..${north.toFixed(4)} N;`);
lines.push(`// Mercator width-to-height ratio ${aspect.toFixed(4)}.`);
lines.push('');
lines.push('#include "features/mail/AzMapOutline.h"');
lines.push('');
lines.push('#include <iterator>');
lines.push('');
lines.push('namespace vexlo {');
lines.push('');
lines.push('namespace {');
simplified.forEach((r, i) => {
    lines.push(`const double polygon${i}[] = {`);
    for (let k = 0; k < r.length; k += 6) {
        lines.push('    ' + r.slice(k, k + 6).map(([x, y]) => `${x}, ${y},`).join(' '));
    }
    lines.push('};');
});
lines.push('');
lines.push('QPolygonF toPolygon(const double *values, qsizetype count)');
lines.push('{');
lines.push('    QPolygonF polygon;');
lines.push('    polygon.reserve(count / 2);');
lines.push('    for (qsizetype i = 0; i + 1 < count; i += 2)');
lines.push('        polygon.append(QPointF(values[i], values[i + 1]));');
lines.push('    return polygon;');
lines.push('}');
lines.push('} // namespace');
lines.push('');
lines.push('const QList<QPolygonF> &AzMapOutline::polygons()');
lines.push('{');
lines.push('    static const QList<QPolygonF> outline{');
simplified.forEach((_, i) => lines.push(`        toPolygon(polygon${i}, std::size(polygon${i})),`));
lines.push('    };');
lines.push('    return outline;');
lines.push('}');
lines.push('');
lines.push('} // namespace vexlo');
fs.writeFileSync(output, lines.join('\n') + '\n');
console.log(`${simplified.length} polygons (${simplified.map((r) => r.length).join(', ')} points), ` +
            `bounds ${west}..${east} E, ${south}..${north} N, aspect ${aspect}; wrote ${output}`);
