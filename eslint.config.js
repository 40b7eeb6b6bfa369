// Lint for the page sources: ESLint's recommended rules, which among others
// refuse assignments to imported bindings (each piece of state is written
// only by the module that owns it).

import js from '@eslint/js';
import globals from 'globals';

export default [
  js.configs.recommended,
  {
    files: ['web/src/**/*.js'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'module',
      globals: {
        ...globals.browser,
        // Build-time settings substituted by the page build.
        __PEMI_SERVICE_ORIGIN__: 'readonly',
        __PEMI_DEBUG_HOOKS__: 'readonly',
      },
    },
    rules: {
      'no-unused-vars': ['error', { args: 'after-used', argsIgnorePattern: '^_' }],
    },
  },
  {
    files: ['web/build.mjs'],
    languageOptions: { globals: globals.node },
  },
];
