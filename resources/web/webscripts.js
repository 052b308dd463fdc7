var http_request_GET = false;
var http_request_POST = false;

function makeRequest(url) {
  if (!http_request_GET) {
    if (window.XMLHttpRequest) {
      http_request_GET = new XMLHttpRequest();
      if (http_request_GET.overrideMimeType) http_request_GET.overrideMimeType('text/xml');
    } else if (window.ActiveXObject) {
      try {
        http_request_GET = new ActiveXObject("Msxml2.XMLHTTP");
      } catch (e) {
        try {
          http_request_GET = new ActiveXObject("Microsoft.XMLHTTP");
        } catch (e2) {
          http_request_GET = false;
        }
      }
    }
  }
  if (!http_request_GET) {
    alert('Vas prohlizec nepodporuje aktivni ');
    return false;
  }
  http_request_GET.onreadystatechange = ScriptOnReadyStateChange;
  http_request_GET.open('GET', url, true);
  http_request_GET.setRequestHeader("x-lumetra", "data");
  http_request_GET.send(null);
}

function makePOSTRequest(url, parameters) {
  if (!http_request_POST) {
    if (window.XMLHttpRequest) {
      http_request_POST = new XMLHttpRequest();
      if (http_request_POST.overrideMimeType) http_request_POST.overrideMimeType('text/html');
    } else if (window.ActiveXObject) {
      try {
        http_request_POST = new ActiveXObject("Msxml2.XMLHTTP");
      } catch (e) {
        try {
          http_request_POST = new ActiveXObject("Microsoft.XMLHTTP");
        } catch (e2) {
          http_request_POST = false;
        }
      }
    }
  }
  if (!http_request_POST) {
    alert('Cannot create XMLHTTP instance');
    return false;
  }
  http_request_POST.open('POST', url, true);
  http_request_POST.setRequestHeader("Content-type", "application/x-www-form-urlencoded");
  http_request_POST.setRequestHeader("Content-length", parameters.length);
  http_request_POST.setRequestHeader("Connection", "close");
  http_request_POST.send(parameters);
}
