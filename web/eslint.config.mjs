// The checks `make lint-web` runs over the page's scripts: ESLint's recommended rules, each file read as the
// kind of script it is where it runs.
import js from '@eslint/js';
import globals from 'globals';

export default [
  js.configs.recommended,
  // The page's own scripts, loaded by index.html as classic scripts.
  { files: ['*.js'], languageOptions: { sourceType: 'script', globals: globals.browser } },
  { files: ['service-worker.js'], languageOptions: { globals: globals.serviceworker } },
  // The test and the measurements run in Node; the functions they hand to the page run in the browser.
  { files: ['*.mjs'], languageOptions: { globals: { ...globals.node, ...globals.browser } } },
];
