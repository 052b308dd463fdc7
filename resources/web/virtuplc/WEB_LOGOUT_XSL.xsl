<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet xmlns:xsl="http://www.w3.org/1999/XSL/Transform" version="1.0">
<xsl:template match='/'>
<html>
  <head>
  <meta http-equiv="content-type" content="text/html; charset=utf-8"/>
  <meta http-equiv="cache-control" content="no-cache, must-revalidate, max-age=1"/>
  <LINK href="plcform.css" rel="stylesheet" type="text/css" />
  <title>Logout</title>
  </head>
  <body>
  <div class="form_box">
    <form method="POST" action="logout.xml">
      <input type="hidden" name="LOGOUT" value="1" />
      <input type="submit" value="Logout" />
    </form>
    <p><a href="login.xml">Login</a></p>
  </div>
  </body>
</html>
</xsl:template>
</xsl:stylesheet>
