// Where the maker's web services live, decided once per page load.
// A page served over http(s) from the maker's own host (its domain, a
// subdomain of it, or a local development server) talks to the service
// relative to itself; anything else — the desktop shell's own scheme, a page
// opened from a file, a foreign host — uses the configured service origin.

const LOCAL_HOSTS = ['localhost', '127.0.0.1'];

export function isMakerHost(hostname, serviceOrigin) {
  const host = String(hostname || '').toLowerCase();
  if (LOCAL_HOSTS.includes(host)) return true;
  const domain = serviceDomain(serviceOrigin);
  return domain !== '' && (host === domain || host.endsWith('.' + domain));
}

// `protocol` as location.protocol gives it ("https:", "file:", "app:").
export function serviceEndpoint(path, { protocol, hostname }, serviceOrigin) {
  const overHttp = String(protocol || '').toLowerCase().startsWith('http');
  if (overHttp && isMakerHost(hostname, serviceOrigin)) return path;
  return serviceOrigin.replace(/\/+$/, '') + path;
}

// The maker's web domain: the host name of its service origin.
export function serviceDomain(origin) {
  try {
    return new URL(origin).hostname.toLowerCase();
  } catch {
    return '';
  }
}
