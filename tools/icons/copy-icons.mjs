// Copies the icons KeyQuill draws from the Lucide set (ISC licence) into assets/icons.
// The program tints them itself, so the stroke colour is fixed to black here.
import { readFileSync, writeFileSync, mkdirSync, copyFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const source = join(here, 'node_modules', 'lucide-static');
const target = join(here, '..', '..', 'assets', 'icons');

const icons = [
  'a-large-small', 'arrow-down-circle', 'arrow-right', 'arrow-up-right', 'award', 'book',
  'book-open', 'case-lower', 'chart-bar', 'chart-column', 'check', 'chevron-left', 'chevron-right',
  'chevrons-down', 'circle-alert', 'circle-arrow-down', 'circle-check', 'circle-question-mark',
  'clock', 'download', 'ellipsis', 'file-plus', 'file-text', 'flag', 'flame', 'gamepad-2', 'gauge',
  'grid-3x3', 'grip-horizontal', 'hand', 'house', 'info', 'keyboard', 'languages', 'layout-grid',
  'letter-text', 'medal', 'minus', 'moon', 'move-vertical', 'notebook-pen', 'pause', 'pen-line',
  'pencil', 'play', 'plus', 'pointer', 'refresh-cw', 'rotate-ccw', 'search', 'settings',
  'sliders-horizontal', 'sparkles', 'square-pen', 'star', 'sun', 'sun-moon', 'target', 'text',
  'timer', 'trash-2', 'trophy', 'type', 'upload', 'volume-2', 'volume-x', 'x', 'zap',
];

mkdirSync(target, { recursive: true });
for (const name of icons) {
  const svg = readFileSync(join(source, 'icons', `${name}.svg`), 'utf8')
    .replace(/<!--[^]*?-->\s*/g, '')
    .replace(/\s*class="[^"]*"/, '')
    .replaceAll('currentColor', '#000000');
  writeFileSync(join(target, `${name}.svg`), svg);
}
copyFileSync(join(source, 'LICENSE'), join(target, 'LICENSE'));
writeFileSync(join(target, 'README.md'),
  'Icons from Lucide (lucide-static ' +
  JSON.parse(readFileSync(join(source, 'package.json'), 'utf8')).version +
  '), ISC licence (see LICENSE). Copied by tools/icons; the stroke colour is set by the program.\n');
console.log(`copied ${icons.length} icons`);
