// The JavaScript's checks, run by `make lint` with the eslint that package.json pins. The
// page's own scripts (web/*.js) are classic scripts in the browser, beside the module's
// OrrerixModule and look.js's orrerixLook; a worker (machine.js) or service worker has its
// own globals;
// the other modules (.mjs) run on Node.js, and the browser tests' also hand functions to the
// page, which see the browser's globals.
import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['build*/', '**/node_modules/'] },
  js.configs.recommended,
  {
    rules: {
      eqeqeq: ['error', 'always'],
      'no-var': 'error',
      'prefer-const': 'error',
      'no-unused-vars': ['error', { argsIgnorePattern: '^_', caughtErrors: 'none' }],
      'no-shadow': 'error',
    },
  },
  {
    files: ['**/*.mjs'],
    languageOptions: { sourceType: 'module', globals: { ...globals.node } },
  },
  {
    files: ['web/**/*.js'],
    languageOptions: {
      sourceType: 'script',
      globals: { ...globals.browser, OrrerixModule: 'readonly', orrerixLook: 'readonly' },
    },
  },
  {
    files: ['web/**/*worker*.js', 'web/**/sw.js', 'web/machine.js'],
    languageOptions: { globals: { ...globals.serviceworker, ...globals.worker } },
  },
  {
    files: ['web/**/*.mjs', 'tests/web/**/*.mjs'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
];
