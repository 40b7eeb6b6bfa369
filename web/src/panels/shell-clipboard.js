// The desktop clipboard's image, read by the shell: a PNG or JPEG data URL of
// the bytes as the clipboard offered them (this page decodes them), or null
// outside the shell, when the clipboard holds no image, or when the read fails.

const IMAGE_DATA_URLS = ['data:image/png;base64,', 'data:image/jpeg;base64,'];

// Whether a paste without image data may still be an image paste, for which
// the shell is asked. A paste that carried text is a text paste: programs that
// offer text and an image together (spreadsheet cells, part of a web page)
// would otherwise send an image nobody asked to send.
export function mayAskShellForImage(items) {
  return !Array.from(items).some((item) => item.type === 'text/plain');
}

export async function shellClipboardImage() {
  const handle = window.__PEMI__?.window?.getCurrent?.();
  if (!handle || typeof handle.clipboardImage !== 'function') return null;
  try {
    const dataUrl = await handle.clipboardImage();
    const isImage = typeof dataUrl === 'string' && IMAGE_DATA_URLS.some((start) => dataUrl.startsWith(start));
    return isImage ? dataUrl : null;
  } catch {
    return null;
  }
}
